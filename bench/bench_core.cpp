// In-process benchmarks of start-up work, each beside a baseline run in the same process:
//  - the settings reads of start-up for a file with every slot registered, through one ProfileFile
//    (one parse, then a stat per read) against a fresh ProfileFile per read (a parse per read);
//  - the outline of the built-in skin (pictureToRegion) against the same outline made the plain Qt
//    way (a mask image, a QBitmap, QRegion(QBitmap)).
// After the Google Benchmark output it prints "RESULT <name> <value>" lines for bench/run.sh.

#include "app/AppConfig.h"
#include "app/ProfileFile.h"
#include "settingsgen.h"
#include "window/PackedPicture.h"
#include "window/pictoform.h"

#include <QBitmap>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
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

    for (int i = 0; i < kClipMemoCount; ++i)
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

BENCHMARK(BM_StartupReads_OneParse)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_StartupReads_ParsePerRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PictureToRegion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_QBitmapRegion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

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

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed)
        return 1;

    std::printf("RESULT settings.bytes %zu\n", content.size());
    std::printf("RESULT settings.reads %lld\n", static_cast<long long>(g_expected.reads));
    std::printf("RESULT skin.size %dx%d\n", g_skin.width(), g_skin.height());
    for (const auto& [name, us] : reporter.medianUs)
        std::printf("RESULT %s.us %.3f\n", name.c_str(), us);
    return 0;
}
