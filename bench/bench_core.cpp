// In-process benchmarks, each beside a baseline run in the same process:
//  - the settings reads of start-up for a file with every slot registered, through one ProfileFile
//    (one parse, then a stat per read) against a fresh ProfileFile per read (a parse per read);
//  - the outline of the built-in skin (pictureToRegion) against the same outline made the plain Qt
//    way (a mask image, a QBitmap, QRegion(QBitmap));
//  - one keystroke of the command box's history completion over 256 entries (completeKey), against a
//    plain scan of the 256 entries comparing one character each;
//  - the command-table lookup of a typed name (commandtable::lookup) that is the last of 500 named
//    commands, against as many settings reads of one key.
// After the Google Benchmark output it prints "RESULT <name> <value>" lines for bench/run.sh.

#include "items/ShellOpen.h"
#include "settings/AppConfig.h"
#include "settings/ClipMemo.h"
#include "settings/INICont.h"
#include "settings/ProfileFile.h"
#include "settingsgen.h"
#include "window/CommandTable.h"
#include "window/Completion.h"
#include "window/PackedPicture.h"
#include "window/pictoform.h"

#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

QString g_settingsPath;
QImage g_skin;

// What a run of reads gave back, to keep the reads from being optimised away and to check that both
// ways of reading agree.
struct Tally {
    int64_t reads = 0, chars = 0, sum = 0;
    bool operator==(const Tally&) const = default;
};

// Reads through one ProfileFile, as the program does: the file is parsed on the first read and only
// checked (stat) on the others.
struct OneParse {
    ProfileFile file{g_settingsPath};
    int32_t getInt(const QString& s, const QString& k, int32_t d) { return file.getInt(s, k, d); }
    QString getString(const QString& s, const QString& k, const QString& d) {
        return file.getString(s, k, d);
    }
};

// Reads that parse the file again for every key.
struct ParsePerRead {
    int32_t getInt(const QString& s, const QString& k, int32_t d) {
        return ProfileFile(g_settingsPath).getInt(s, k, d);
    }
    QString getString(const QString& s, const QString& k, const QString& d) {
        return ProfileFile(g_settingsPath).getString(s, k, d);
    }
};

// The reads start-up makes, in its order: the general settings, the command history, the slots, the
// ClipMemo texts, the appearance settings, the search engines and the stored top of the window.
template <class Reader> Tally startupReads(Reader& r) {
    Tally t;
    auto num = [&](const QString& s, const QString& k, int32_t d) {
        ++t.reads;
        return r.getInt(s, k, d);
    };
    auto text = [&](const QString& s, const QString& k, const QString& d) {
        ++t.reads;
        QString v = r.getString(s, k, d);
        t.chars += v.size();
        return v;
    };

    const QString setting = QStringLiteral("Setting");
    for (const char* k : {"IsWinHUse", "ifopenlogo", "firstStartup", "closeLimitTime"})
        t.sum += num(setting, QLatin1String(k), 0);
    const int slotCount = appconfig::effectiveMaxicon(num(setting, QStringLiteral("maxicon"), 28));
    for (const char* k : {"moveValue", "vopakiStyle", "folderdropfilemode", "volumewheelcnt"})
        t.sum += num(setting, QLatin1String(k), 0);
    t.sum += appconfig::parseCmdEnabled(text(setting, QStringLiteral("cmdenabled"), QStringLiteral("False")));
    for (const char* k : {"spaceok", "ctrlbackspace", "missclear"})
        t.sum += num(setting, QLatin1String(k), 0);

    const QString memory = QStringLiteral("commandmemory");
    const int history = std::clamp(num(memory, QStringLiteral("memoryCommandCnt"), 0), 0, kMaxHistory);
    for (int i = 1; i <= history; ++i)
        text(memory, QStringLiteral("cmd_%1").arg(i), QString());

    for (int i = 1; i <= slotCount; ++i) {
        const QString item = QStringLiteral("item_%1").arg(i);
        text(item, QStringLiteral("appPath"), QString());
        text(item, QStringLiteral("appIconPath"), QString());
        text(item, QStringLiteral("appToolTip"), QString());
        for (const char* k : {"appFlag", "appiconFlag", "appiconNum", "appExecutionOption"})
            t.sum += num(item, QLatin1String(k), 0);
        text(item, QStringLiteral("appHPAddress"), QString());
        text(item, QStringLiteral("appDefaultFolder"), QString());
        text(item, QStringLiteral("appCmdLineOption"), QString());
    }

    for (int i = 0; i < ClipMemo::kCount; ++i)
        text(QStringLiteral("clipmemo"), QStringLiteral("memo%1").arg(i), QString());

    t.sum += num(setting, QStringLiteral("clipmemomsg"), 0);
    text(setting, QStringLiteral("skinfile"), QStringLiteral("default"));
    for (const char* c : {"textboxcolor", "textboxwordscolor", "statuswordscolor"})
        for (const char* p : {"r", "g", "b"})
            t.sum += num(setting, QLatin1String(c) + QLatin1String(p), 0);
    t.sum += num(setting, QStringLiteral("useSearchEngine"), 0);

    for (int i = 0; i < kSearchEngineCount; ++i) {
        const SearchEngine def = appconfig::defaultSearchEngine(i);
        text(setting, QStringLiteral("searchenginename_%1").arg(i), def.name);
        text(setting, QStringLiteral("searchengineaddress_%1").arg(i), def.address);
        text(setting, QStringLiteral("searchengineopticaladd_%1").arg(i), def.suffix);
    }

    t.sum += num(setting, QStringLiteral("Top"), -1);
    return t;
}

Tally g_expected;

void BM_StartupReads_OneParse(benchmark::State& state) {
    for (auto _ : state) {
        OneParse r;
        const Tally t = startupReads(r);
        if (!(t == g_expected) || r.file.parseCount() != 1) {
            state.SkipWithError("one-parse reads gave other values, or parsed the file more than once");
            break;
        }
        benchmark::DoNotOptimize(t);
    }
    state.counters["reads"] = static_cast<double>(g_expected.reads);
}

void BM_StartupReads_ParsePerRead(benchmark::State& state) {
    for (auto _ : state) {
        ParsePerRead r;
        const Tally t = startupReads(r);
        if (!(t == g_expected)) {
            state.SkipWithError("parse-per-read reads disagree with one-parse reads");
            break;
        }
        benchmark::DoNotOptimize(t);
    }
    state.counters["reads"] = static_cast<double>(g_expected.reads);
}

void BM_PictureToRegion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureToRegion(g_skin));
    state.counters["rects"] = pictureToRegion(g_skin).rectCount();
}

// The plain Qt way to the same outline: a mask image of the top-left pixel's colour, a QBitmap of it,
// and the region of the bitmap (which is the pixels of other colours).
QRegion maskRegion(const QImage& img) {
    return QRegion(QBitmap::fromImage(img.createMaskFromColor(img.pixel(0, 0), Qt::MaskInColor)));
}

void BM_QBitmapRegion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(maskRegion(g_skin));
}

// ---- history completion ----

QStringList g_history; // the 256 entries of the settings file, most recent first

// A keystroke: the box and the completion as they are before it, and the key.
struct Keystroke {
    BoxState box;
    CompletionState state;
    QChar key;
};

// The box shows history entry `index` (1-based) completed after the first `typed` characters, which
// are typed; the rest is selected.
Keystroke completing(int index, int typed, QChar key) {
    const QString& h = g_history[index - 1];
    return {{h, typed, int(h.size()) - typed}, {true, index}, key};
}

// Nothing selected and no completion under way: `typed` is in the box with the caret after it.
Keystroke typing(const QString& typed, QChar key) {
    return {{typed, int(typed.size()), 0}, {false, 0}, key};
}

Keystroke g_noMatch, g_lastEntry, g_continues;

void runKeystroke(benchmark::State& state, const Keystroke& ks) {
    for (auto _ : state) {
        BoxState box = ks.box;
        CompletionState st = ks.state;
        const bool taken = completeKey(ks.key, box, st, g_history);
        benchmark::DoNotOptimize(taken);
        benchmark::DoNotOptimize(box);
    }
}

// Completing an editor command ("/usr/bin/editor ~/文書/メモ" typed, "001.txt" selected), a key that
// leaves that entry and continues no other: the whole history is looked over again, comparing the typed
// part with each of the 256 entries, and the key is typed.
void BM_Completion_NoMatch(benchmark::State& state) {
    runKeystroke(state, g_noMatch);
}
// "https://www.example.jp/docs/page25" typed, no completion yet; the key continues only the last
// (256th) entry: all entries are looked at before it is found.
void BM_Completion_LastEntry(benchmark::State& state) {
    runKeystroke(state, g_lastEntry);
}
// Completing as above, the key is the next character of the completed entry.
void BM_Completion_Continue(benchmark::State& state) {
    runKeystroke(state, g_continues);
}

// The baseline: a plain scan of the 256 entries comparing one character of each (the character after
// the typed part) with the key.
void BM_HistoryCharScan(benchmark::State& state) {
    const qsizetype at = g_noMatch.box.selStart;
    const QChar key = g_noMatch.key;
    for (auto _ : state) {
        int hits = 0;
        for (const QString& h : std::as_const(g_history))
            hits += h.size() > at && h[at] == key ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}

// ---- the command table ----

constexpr int kCommands = 500;
QString g_commandSettingsPath;
const QString g_lastCommand = QString::fromStdString(benchsettings::commandName(kCommands - 1));
// What lookup reads for the last name: the count, every name, then the kind and the target of the last.
constexpr int kLookupReads = 1 + kCommands + 2;

void BM_CommandLookup(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(commandtable::lookup(g_lastCommand));
    state.counters["reads"] = kLookupReads;
}

// The baseline: as many reads of one key of the same file.
void BM_CommandReads(benchmark::State& state) {
    const QString section = QStringLiteral("Command"), key = QStringLiteral("0cmd");
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int i = 0; i < kLookupReads; ++i)
            chars += getIniString(section, key, QString()).size();
        benchmark::DoNotOptimize(chars);
    }
}

// What a typed name goes through before the table: opening it as a program on PATH, a file or an
// address, then as a folder under "/" (neither exists).
void BM_CommandShellTries(benchmark::State& state) {
    for (auto _ : state) {
        QString first = g_lastCommand, second = u'/' + g_lastCommand;
        int32_t show = 0;
        const bool opened = shellOpen(first, show) || shellOpen(second, show);
        benchmark::DoNotOptimize(opened);
    }
}

BENCHMARK(BM_StartupReads_OneParse)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_StartupReads_ParsePerRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PictureToRegion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_QBitmapRegion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Completion_NoMatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Completion_LastEntry)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Completion_Continue)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_HistoryCharScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CommandLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CommandReads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CommandShellTries)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// Keeps the median of each benchmark, in microseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianUs;
    bool failed = false;

    // Colours only on a terminal, so that piped output can be read line by line.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            else if (run.aggregate_name == "median")
                medianUs[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // QBitmap needs a GUI application, not a display
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);

    QTemporaryDir dir;
    g_settingsPath = dir.filePath(QStringLiteral("user.ini"));
    const std::string content = benchsettings::makeSettingsFile();
    QFile f(g_settingsPath);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) ||
        f.write(content.data(), qint64(content.size())) < 0) {
        std::fprintf(stderr, "bench_core: cannot write the settings file\n");
        return 1;
    }
    f.close();
    {
        OneParse r;
        g_expected = startupReads(r);
    }

    g_skin = loadPackedPicture(QStringLiteral(":/skin.raw"));
    if (g_skin.isNull()) {
        std::fprintf(stderr, "bench_core: the built-in skin :/skin.raw is missing\n");
        return 1;
    }
    if (!pictureToRegion(g_skin).xored(maskRegion(g_skin)).isEmpty()) {
        std::fprintf(stderr, "bench_core: pictureToRegion and the QBitmap outline of the skin differ\n");
        return 1;
    }

    // The history completion: the entries of the settings file, and the keystrokes, checked to do what
    // they stand for.
    for (int i = 1; i <= benchsettings::kHistory; ++i)
        g_history.append(QString::fromStdString(benchsettings::historyEntry(i)));
    {
        const QString editor = QStringLiteral("/usr/bin/editor ~/文書/メモ");
        const QString page = QStringLiteral("https://www.example.jp/docs/page25");
        g_noMatch = completing(1, int(editor.size()), u'q');
        g_lastEntry = typing(page, u'6');
        g_continues = completing(1, int(editor.size()), u'0');
        auto run = [](Keystroke ks) {
            const bool taken = completeKey(ks.key, ks.box, ks.state, g_history);
            return std::make_pair(taken, ks.box);
        };
        const auto [noMatchTaken, noMatchBox] = run(g_noMatch);
        const auto [lastTaken, lastBox] = run(g_lastEntry);
        const auto [continueTaken, continueBox] = run(g_continues);
        if (!g_history[0].startsWith(editor) || noMatchTaken || !lastTaken ||
            lastBox.text != g_history.back() || !continueTaken ||
            continueBox.selStart != g_continues.box.selStart + 1) {
            std::fprintf(stderr, "bench_core: the completion keystrokes do not do what they should\n");
            return 1;
        }
        for (int i = 0; i + 1 < g_history.size(); ++i)
            if (g_history[i].startsWith(page + u'6')) {
                std::fprintf(stderr, "bench_core: another history entry continues %s6\n", qPrintable(page));
                return 1;
            }
    }

    // The command table: the 256-slot file with 500 named commands, read through the settings calls.
    g_commandSettingsPath = dir.filePath(QStringLiteral("commands.ini"));
    const std::string commandContent =
        benchsettings::makeSettingsFile({}, benchsettings::kSlots, benchsettings::kHistory, kCommands);
    QFile cf(g_commandSettingsPath);
    if (!cf.open(QIODevice::WriteOnly) ||
        cf.write(commandContent.data(), qint64(commandContent.size())) < 0) {
        std::fprintf(stderr, "bench_core: cannot write the command settings file\n");
        return 1;
    }
    cf.close();
    INICont::setIniFileNameOverride(g_commandSettingsPath);
    if (commandtable::count() != kCommands ||
        commandtable::lookup(g_lastCommand) !=
            QString::fromStdString(benchsettings::commandPath(kCommands - 1))) {
        std::fprintf(stderr, "bench_core: the command table does not find its last name\n");
        return 1;
    }
    // The typed name must open nothing, or timing the tries before the table would start something.
    if (!QStandardPaths::findExecutable(g_lastCommand).isEmpty() || QFileInfo::exists(u'/' + g_lastCommand)) {
        std::fprintf(stderr, "bench_core: %s exists on this system\n", qPrintable(g_lastCommand));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed)
        return 1;

    std::printf("RESULT settings.bytes %zu\n", content.size());
    std::printf("RESULT settings.reads %lld\n", static_cast<long long>(g_expected.reads));
    std::printf("RESULT skin.size %dx%d\n", g_skin.width(), g_skin.height());
    std::printf("RESULT completion.history %lld\n", static_cast<long long>(g_history.size()));
    std::printf("RESULT commands.count %d\n", kCommands);
    std::printf("RESULT commands.reads %d\n", kLookupReads);
    std::printf("RESULT commands.bytes %zu\n", commandContent.size());
    for (const auto& [name, us] : reporter.medianUs)
        std::printf("RESULT %s.us %.3f\n", name.c_str(), us);
    return 0;
}
