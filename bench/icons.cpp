// Start-up with 500 registered slots: reading the slots' fields, then loading their icons, each in a
// first pass (what a launcher that has just started does) and a second pass (what the loader keeps
// between calls makes cheaper), beside two baselines measured in the same process:
//  - the field reads: loadItems(500) (ten keys a slot), against as many getIniString reads of one key;
//  - the icons: resolveIcon(1..500), against decoding the same pictures with plain Qt: QImage of the
//    file each slot's icon comes from, scaled to 32 x 32.
// The slots' icons are a mix: PNG files of the installed icon theme, the .ico files of the program
// folder, programs from /usr/bin (their icon is found through the desktop entries), and the stock
// library with its icon numbers in turn.
//
// The loader keeps its caches for the life of the process, so every measurement runs in a fresh
// process: the program starts itself (--once) for one warm-up and then STARTS times, and prints the
// medians as "RESULT <name> <value>" lines for bench/run.sh.
//
//   bench_icons [--starts N]
//   bench_icons --once SETTINGS             one measurement, "PHASE <name> <value>" lines
//   bench_icons --write-settings SETTINGS   only write the 500-slot file (to profile --once with it)

#include "items/AppItem.h"
#include "items/IconLoader.h"
#include "items/IconLoaderPrivate.h"
#include "settings/INICont.h"
#include "settingsgen.h"
#include "stats.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSlotCount = 500;

double us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// What slot n's icon is: two fifths theme PNG files, a fifth each .ico files, programs and the stock
// library.
enum class IconKind { Theme, Ico, Program, Stock };
const char* const kKindNames[] = {"theme", "ico", "program", "stock"};

IconKind kindOf(int n) {
    switch (n % 5) {
    case 1:
    case 2:
        return IconKind::Theme;
    case 3:
        return IconKind::Ico;
    case 4:
        return IconKind::Program;
    default:
        return IconKind::Stock;
    }
}

QStringList sortedFiles(const QString& root, const QStringList& patterns, bool recursive) {
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// The programs in /usr/bin: those a desktop entry runs (their icon comes from the theme) first, then the
// others (they get the stock program icon), `count` in all.
QStringList programs(int count, int* runByEntry) {
    QStringList withEntry, without;
    for (const QString& path : sortedFiles(QStringLiteral("/usr/bin"), {}, false)) {
        if (!QFileInfo(path).isExecutable())
            continue;
        const std::optional<QByteArray> head = icons::readRegularFile(path, 4);
        if (!head || !(head->startsWith("\177ELF") || head->startsWith("#!")))
            continue;
        (icons::ProgramIconIndex::system().iconFor(path).isEmpty() ? without : withEntry).append(path);
    }
    *runByEntry = int(std::min<qsizetype>(withEntry.size(), count));
    return (withEntry + without).mid(0, count);
}

std::vector<benchsettings::SlotIcon> slotIcons(QString* problem, int* programsRunByEntry) {
    const QStringList theme = [] {
        QStringList files;
        for (const QString& f :
             sortedFiles(QStringLiteral("/usr/share/icons/Adwaita/48x48"), {QStringLiteral("*.png")}, true))
            if (!f.contains(QStringLiteral("symbolic")))
                files.append(f);
        return files;
    }();
    const QStringList ico =
        sortedFiles(QStringLiteral(VOPAKI_PROGRAM_FOLDER), {QStringLiteral("*.ICO")}, false);
    const QStringList progs = programs(kSlotCount / 5, programsRunByEntry);
    if (theme.isEmpty() || ico.isEmpty() || progs.isEmpty()) {
        *problem =
            QStringLiteral("needs PNG files under /usr/share/icons/Adwaita/48x48, .ICO files in %1 and "
                           "programs in /usr/bin")
                .arg(QStringLiteral(VOPAKI_PROGRAM_FOLDER));
        return {};
    }
    std::vector<benchsettings::SlotIcon> icons;
    int next[4] = {0, 0, 0, 0};
    for (int n = 1; n <= kSlotCount; ++n) {
        const IconKind kind = kindOf(n);
        int& k = next[int(kind)];
        switch (kind) {
        case IconKind::Theme:
            icons.push_back({theme[k++ % theme.size()].toStdString(), 0});
            break;
        case IconKind::Ico:
            icons.push_back({ico[k++ % ico.size()].toStdString(), 0});
            break;
        case IconKind::Program:
            icons.push_back({progs[k++ % progs.size()].toStdString(), 0});
            break;
        case IconKind::Stock:
            icons.push_back({stockIconLibrary().toStdString(), k++ % icons::stockIconCount()});
            break;
        }
    }
    return icons;
}

// The picture file slot n's icon is drawn from, the way the loader finds it; empty for a bundled picture.
QString sourceFile(int n, const QString& iconPath, int iconNumber) {
    const icons::IconTheme& theme = icons::IconTheme::system();
    auto firstStock = [&](int index) {
        for (const QString& name : icons::stockIconNames(index))
            if (QString f = theme.findFile(name); !f.isEmpty())
                return f;
        return QString();
    };
    switch (kindOf(n)) {
    case IconKind::Theme:
    case IconKind::Ico:
        return iconPath;
    case IconKind::Program: {
        QString value = icons::ProgramIconIndex::system().iconFor(iconPath);
        if (value.startsWith(u'/'))
            return value;
        for (const char* ext : {".png", ".svg", ".xpm"})
            if (value.endsWith(QLatin1String(ext)))
                value.chop(4);
        const QString f = value.isEmpty() ? QString() : theme.findFile(value);
        return f.isEmpty() ? firstStock(2) : f;
    }
    case IconKind::Stock:
        return firstStock(iconNumber);
    }
    return {};
}

int once(const QString& settings) {
    INICont::setIniFileNameOverride(settings);
    auto phase = [](const char* name, double value) { std::printf("PHASE %s %.3f\n", name, value); };

    Clock::time_point t0 = Clock::now();
    const int maxicon = getIniInt(QStringLiteral("Setting"), QStringLiteral("maxicon"), 0);
    phase("parse_us", us(Clock::now() - t0));
    if (maxicon != kSlotCount) {
        std::fprintf(stderr, "bench_icons: the settings file holds %d slots\n", maxicon);
        return 1;
    }

    auto icons = [&](const char* prefix, std::vector<QImage>& images) {
        double byKind[4] = {0, 0, 0, 0}, firstOfKind[4] = {-1, -1, -1, -1};
        double slowest = 0;
        int slowestSlot = 0;
        const Clock::time_point start = Clock::now();
        for (int n = 1; n <= kSlotCount; ++n) {
            const Clock::time_point a = Clock::now();
            resolveIcon(n);
            const double t = us(Clock::now() - a);
            const int k = int(kindOf(n));
            byKind[k] += t;
            if (firstOfKind[k] < 0)
                firstOfKind[k] = t;
            if (t > slowest) {
                slowest = t;
                slowestSlot = n;
            }
        }
        const double total = us(Clock::now() - start);
        char name[64];
        std::snprintf(name, sizeof name, "%s_us", prefix);
        phase(name, total);
        for (int k = 0; k < 4; ++k) {
            std::snprintf(name, sizeof name, "%s.%s_us", prefix, kKindNames[k]);
            phase(name, byKind[k]);
            std::snprintf(name, sizeof name, "%s.%s.first_us", prefix, kKindNames[k]);
            phase(name, firstOfKind[k]);
        }
        std::snprintf(name, sizeof name, "%s.slowest_us", prefix);
        phase(name, slowest);
        std::snprintf(name, sizeof name, "%s.slowest_slot", prefix);
        phase(name, slowestSlot);
        images.clear();
        int missing = 0;
        for (int n = 1; n <= kSlotCount; ++n) {
            images.push_back(appItems[n].appIconHandle.image());
            missing += images.back().isNull() ? 1 : 0;
        }
        return missing;
    };

    t0 = Clock::now();
    loadItems(kSlotCount);
    phase("fields1_us", us(Clock::now() - t0));
    std::vector<QImage> first, second;
    const int missing = icons("icons1", first);
    if (missing) {
        std::fprintf(stderr, "bench_icons: %d slots have no icon\n", missing);
        return 1;
    }

    t0 = Clock::now();
    loadItems(kSlotCount);
    phase("fields2_us", us(Clock::now() - t0));
    icons("icons2", second);
    if (first != second) {
        std::fprintf(stderr, "bench_icons: the second pass gave other icons than the first\n");
        return 1;
    }

    // Baseline of the field reads: as many reads, all of one key.
    const QString section = itemSection(1), key = QStringLiteral("appPath");
    qsizetype chars = 0;
    t0 = Clock::now();
    for (int i = 0; i < kSlotCount * 10; ++i)
        chars += getIniString(section, key, QString()).size();
    phase("reads_us", us(Clock::now() - t0));
    phase("reads.count", kSlotCount * 10);
    if (chars == 0)
        return 1;

    // Baseline of the icons: the picture each slot's icon comes from, decoded and scaled by plain Qt.
    QStringList files;
    int bundled = 0;
    for (int n = 1; n <= kSlotCount; ++n) {
        const QString f = sourceFile(n, appItems[n].appIconPath, appItems[n].appiconNum);
        if (f.isEmpty())
            ++bundled;
        else
            files.append(f);
    }
    qint64 pixels = 0;
    t0 = Clock::now();
    for (const QString& f : files) {
        const QImage image =
            QImage(f).scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixels += qint64(image.width()) * image.height();
    }
    phase("decode_us", us(Clock::now() - t0));
    phase("decode.files", double(files.size()));
    phase("decode.bundled", bundled);
    if (pixels == 0)
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the loader asks the GUI platform for the icon theme
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--once")
        return once(args[2]);

    int starts = 9;
    QString writeOnly;
    if (args.size() == 3 && args[1] == u"--starts")
        starts = std::max(1, args[2].toInt());
    else if (args.size() == 3 && args[1] == u"--write-settings")
        writeOnly = args[2];
    else if (args.size() != 1) {
        std::fprintf(stderr,
                     "usage: bench_icons [--starts N] | --once SETTINGS | --write-settings SETTINGS\n");
        return 2;
    }

    QTemporaryDir dir;
    QString problem;
    int programsRunByEntry = 0;
    const std::vector<benchsettings::SlotIcon> slotIconList = slotIcons(&problem, &programsRunByEntry);
    if (slotIconList.empty()) {
        std::fprintf(stderr, "bench_icons: %s\n", qPrintable(problem));
        return 1;
    }
    const QString settings = writeOnly.isEmpty() ? dir.filePath(QStringLiteral("user.ini")) : writeOnly;
    const std::string content =
        benchsettings::makeSettingsFile(slotIconList, kSlotCount, benchsettings::kHistory, 0);
    QFile f(settings);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) ||
        f.write(content.data(), qint64(content.size())) < 0) {
        std::fprintf(stderr, "bench_icons: cannot write the settings file\n");
        return 1;
    }
    f.close();
    if (!writeOnly.isEmpty())
        return 0;

    // Each measurement in a process of its own, with a home of its own (no user icons or entries).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    std::map<std::string, std::vector<double>> phases;
    for (int run = 0; run <= starts; ++run) { // run 0 is the warm-up
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), settings});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "bench_icons: a measurement failed\n");
            return 1;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        if (run == 0)
            continue;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == "PHASE")
                phases[parts[1].toStdString()].push_back(parts[2].toDouble());
        }
        const auto& p = phases;
        std::printf("start %d: fields %.2f ms, icons %.2f ms; again: fields %.2f ms, icons %.2f ms\n", run,
                    p.at("fields1_us").back() / 1000, p.at("icons1_us").back() / 1000,
                    p.at("fields2_us").back() / 1000, p.at("icons2_us").back() / 1000);
    }

    int kinds[4] = {0, 0, 0, 0};
    for (int n = 1; n <= kSlotCount; ++n)
        ++kinds[int(kindOf(n))];
    std::printf("RESULT icons.starts %d\n", starts);
    std::printf("RESULT icons.slots %d\n", kSlotCount);
    std::printf("RESULT icons.settings.bytes %zu\n", content.size());
    for (int k = 0; k < 4; ++k)
        std::printf("RESULT icons.kind.%s %d\n", kKindNames[k], kinds[k]);
    std::printf("RESULT icons.kind.program.run_by_entry %d\n", programsRunByEntry);
    for (const auto& [name, values] : phases)
        std::printf("RESULT icons.%s %.3f\n", name.c_str(), median(values));
    return 0;
}
