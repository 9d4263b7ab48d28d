// A click on an application slot to the started program running, against a bare
// QProcess::startDetached of the same program, in one process.
//
// The program started is bench_marker, which creates the file named by its argument. Each time is taken
// from just before the call (launchSlot(1), or QProcess::startDetached) to the moment that file is
// created, which an inotify watch on its folder reports. The slot is filled directly: an application
// slot whose path is bench_marker, whose command-line option is the file to create and whose default
// folder is the temporary folder. After two warm-up starts of each, the two ways are run alternately,
// switching which goes first every round, with a pause after each start so that the last one has
// finished.
//
//   bench_launch [--runs N] [--marker PATH]
//
// Prints each start, then "RESULT <name> <value>" lines (medians) for bench/run.sh.

#include "dialogs/MessageBox.h"
#include "items/AppItem.h"
#include "items/launchSlot.h"
#include "stats.h"
#include "window/SlotActions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(q * double(v.size()) + 0.999999);
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

class Watch {
public:
    explicit Watch(const QString& folder) {
        m_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Watch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

    // Waits until a file of that name is created in the folder; false after five seconds.
    bool waitFor(const QByteArray& name) {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                    if (e->len > 0 && name == e->name)
                        return true;
                    at += ssize_t(sizeof(inotify_event)) + e->len;
                }
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, int(left.count()));
        }
    }

private:
    int m_fd = -1;
};

struct Times {
    std::vector<double> running; // call to the file created
    std::vector<double> call;    // call to the call returning
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int runs = 30;
    QString marker = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_marker");
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--marker" && i + 1 < args.size())
            marker = args[++i];
        else {
            std::fprintf(stderr, "usage: bench_launch [--runs N] [--marker PATH]\n");
            return 2;
        }
    }
    marker = QFileInfo(marker).absoluteFilePath();
    if (!QFileInfo(marker).isExecutable()) {
        std::fprintf(stderr, "bench_launch: %s is not a program\n", qPrintable(marker));
        return 1;
    }

    QTemporaryDir dir;
    Watch watch(dir.path());
    if (!dir.isValid() || !watch.ok()) {
        std::fprintf(stderr, "bench_launch: no temporary folder to watch\n");
        return 1;
    }
    // A start that fails would show a message box; say so instead of waiting for an answer.
    connectSlotActions();
    bool failed = false;
    msgbox::setTestAnswerer([&failed](const msgbox::Shown& box) {
        std::fprintf(stderr, "bench_launch: the launcher said: %s\n", qPrintable(box.text));
        failed = true;
        return QMessageBox::Ok;
    });

    AppItem& slot = appItems[1];
    slot.appFlag = kindApplication;
    slot.appPath = marker;
    slot.appDefaultFolder = dir.path();

    int serial = 0;
    // One start; adds its times unless it is a warm-up. False when the file did not appear.
    auto start = [&](bool launcher, Times* into) {
        const QString name = QStringLiteral("run-%1").arg(++serial);
        const QString file = dir.filePath(name);
        if (launcher)
            slot.appCmdLineOption = file;
        const Clock::time_point t0 = Clock::now();
        bool ok = true;
        if (launcher)
            launchSlot(1);
        else
            ok = QProcess::startDetached(marker, {file});
        const Clock::time_point t1 = Clock::now();
        ok = ok && !failed && watch.waitFor(name.toUtf8());
        const Clock::time_point t2 = Clock::now();
        if (!ok) {
            std::fprintf(stderr, "bench_launch: %s did not start the program\n",
                         launcher ? "launchSlot" : "QProcess::startDetached");
            return false;
        }
        if (into) {
            into->running.push_back(ms(t2 - t0));
            into->call.push_back(ms(t1 - t0));
            std::printf("%-9s %7.3f ms running, call returned after %7.3f ms\n",
                        launcher ? "launcher" : "bare", ms(t2 - t0), ms(t1 - t0));
        }
        // The program writes, closes and exits; let it finish before the next start.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    };

    for (int i = 0; i < 2; ++i)
        if (!start(true, nullptr) || !start(false, nullptr))
            return 1;
    Times launcher, bare;
    for (int r = 0; r < runs; ++r) {
        const bool launcherFirst = r % 2 == 0;
        if (!start(launcherFirst, launcherFirst ? &launcher : &bare) ||
            !start(!launcherFirst, launcherFirst ? &bare : &launcher))
            return 1;
    }

    std::printf("RESULT launch.runs %d\n", runs);
    std::printf("RESULT launch.launcher.ms %.3f\n", median(launcher.running));
    std::printf("RESULT launch.launcher.p90_ms %.3f\n", quantile(launcher.running, 0.9));
    std::printf("RESULT launch.launcher.call_ms %.3f\n", median(launcher.call));
    std::printf("RESULT launch.bare.ms %.3f\n", median(bare.running));
    std::printf("RESULT launch.bare.p90_ms %.3f\n", quantile(bare.running, 0.9));
    std::printf("RESULT launch.bare.call_ms %.3f\n", median(bare.call));
    return 0;
}
