// Start-to-screen timer, seen from an X client. For each program it measures, from just before the
// fork, the time until the MapNotify of its 180 x 276 window on the root window, and the time until
// the part of that window which is on screen (rows 240..273, clipped to the screen) is painted: every
// pixel there differs from what the screen showed before the start.
//
// The launcher runs from a copy in a temporary program folder that holds a settings file with every
// slot registered and a full command history (restored before every start, since start-up writes to
// it); HOME and the XDG folders point into the temporary folder, with a fresh runtime folder (where the
// single-instance lock lives) for every start. The baseline program runs the same way. Starts
// alternate between the two programs; each started process is ended and reaped before the next.
//
//   bench_startmap [--runs N] [--settings FILE] --launcher PATH --bare PATH
//
// --settings starts the launcher with the given settings file instead of the generated one, to see
// what part of the start-up time the settings account for.
//
//   bench_startmap --write-settings FILE
//
// only writes the generated settings file (to profile one start with it).
//
// Prints one line per start and then "RESULT <name> <value>" lines with the medians in milliseconds.

#include "xclient.h"

using namespace xbench;

namespace {

constexpr int kWidth = 180, kHeight = 276;
constexpr int kRowFirst = 240, kRowLast = 273; // rows of the window that must be painted
constexpr auto kPhaseTimeout = std::chrono::seconds(15);
constexpr auto kPollPause = std::chrono::microseconds(500);

struct Timed : Program {
    explicit Timed(Program p) : Program(std::move(p)) {}
    std::vector<double> mapMs, paintMs;
};

// One start of a program; returns false (after saying why) when it did not show its window in time.
bool measure(const Display& d, Timed& p, const fs::path& home, const fs::path& runtime, bool keep) {
    prepare(p, runtime);
    const std::vector<uint32_t> before = grab(d, 0, 0, d.width, d.height);
    drainEvents(d);

    const auto t0 = Clock::now();
    const pid_t pid = spawn(p, home, runtime);
    const int fd = xcb_get_file_descriptor(d.c);

    // Until the window is mapped.
    xcb_window_t win = 0;
    double mapMs = 0;
    while (!win) {
        while (auto ev = own(xcb_poll_for_event(d.c))) {
            if ((ev->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const double at = msSince(t0);
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(ev.get())->window;
            if (auto g = geometry(d, w); g && g->w == kWidth && g->h == kHeight) {
                win = w;
                mapMs = at;
                break;
            }
        }
        if (win)
            break;
        if (xcb_connection_has_error(d.c))
            die("lost the X connection");
        const bool gone = childGone(pid);
        if (gone || Clock::now() - t0 > kPhaseTimeout) {
            std::fprintf(stderr, "%s: no %dx%d window was mapped%s\n", p.name.c_str(), kWidth, kHeight,
                         gone ? " (the program ended)" : "");
            if (!gone)
                endProcess(pid);
            tailLog(p.log);
            return false;
        }
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, 5);
    }

    // Until its visible rows are painted.
    double paintMs = 0;
    Geometry area{};
    for (;;) {
        const auto g = geometry(d, win);
        if (!g) {
            std::fprintf(stderr, "%s: the window vanished before it was painted\n", p.name.c_str());
            endProcess(pid);
            tailLog(p.log);
            return false;
        }
        const int x0 = std::max(g->x, 0), x1 = std::min(g->x + g->w, d.width);
        const int y0 = std::max(g->y + kRowFirst, 0), y1 = std::min(g->y + kRowLast + 1, d.height);
        if (x1 > x0 && y1 > y0) {
            area = {x0, y0, x1 - x0, y1 - y0};
            const std::vector<uint32_t> now = grab(d, x0, y0, x1 - x0, y1 - y0);
            bool painted = true;
            for (int y = y0; y < y1 && painted; ++y)
                for (int x = x0; x < x1 && painted; ++x)
                    painted = now[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)] !=
                              before[size_t(y) * d.width + x];
            if (painted) {
                paintMs = msSince(t0);
                break;
            }
        }
        if (Clock::now() - t0 > kPhaseTimeout) {
            std::fprintf(stderr, "%s: rows %d..%d of the window at %d,%d were not painted\n", p.name.c_str(),
                         kRowFirst, kRowLast, g->x, g->y);
            endProcess(pid);
            tailLog(p.log);
            return false;
        }
        std::this_thread::sleep_for(kPollPause);
    }

    endProcess(pid);
    // Wait for the screen to be as it was, so that the next start is measured against the same screen.
    auto restored = [&] {
        const std::vector<uint32_t> now = grab(d, area.x, area.y, area.w, area.h);
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x)
                if (now[size_t(y) * area.w + x] != before[size_t(area.y + y) * d.width + area.x + x])
                    return false;
        return true;
    };
    for (int i = 0; i < 3000 && !restored(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    drainEvents(d);

    std::printf("%-9s map %7.1f ms  painted %7.1f ms%s\n", p.name.c_str(), mapMs, paintMs,
                keep ? "" : "  (warm-up)");
    if (keep) {
        p.mapMs.push_back(mapMs);
        p.paintMs.push_back(paintMs);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    g_tool = "bench_startmap";
    int runs = 17;
    fs::path launcherExe, bareExe, settingsFile;
    if (argc == 3 && std::string(argv[1]) == "--write-settings") {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << benchsettings::makeSettingsFile(iconFiles());
        return out.good() ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--launcher" && i + 1 < argc)
            launcherExe = fs::absolute(argv[++i]);
        else if (a == "--bare" && i + 1 < argc)
            bareExe = fs::absolute(argv[++i]);
        else if (a == "--settings" && i + 1 < argc)
            settingsFile = argv[++i];
        else
            die("usage: bench_startmap [--runs N] [--settings FILE] --launcher PATH --bare PATH");
    }
    if (launcherExe.empty() || bareExe.empty())
        die("usage: bench_startmap [--runs N] [--settings FILE] --launcher PATH --bare PATH");
    const fs::path tmp = makeWorkFolder("startmap");
    const fs::path home = tmp / "home";

    Timed launcher(placeProgram("launcher", launcherExe, tmp, true));
    const std::vector<std::string> icons = iconFiles();
    launcher.settingsText = benchsettings::makeSettingsFile(icons);
    if (!settingsFile.empty()) {
        std::ifstream in(settingsFile, std::ios::binary);
        if (!in)
            die("cannot read " + settingsFile.string());
        launcher.settingsText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Timed bare(placeProgram("bare", bareExe, tmp, false));

    const Display d = openDisplay();
    if (settingsFile.empty())
        std::printf(
            "screen %dx%d, settings file %zu bytes (%d slots with %zu distinct icon files, %d history "
            "entries), %d starts each\n",
            d.width, d.height, launcher.settingsText.size(), benchsettings::kSlots, icons.size(),
            benchsettings::kHistory, runs);
    else
        std::printf("screen %dx%d, settings file %s (%zu bytes), %d starts each\n", d.width, d.height,
                    settingsFile.c_str(), launcher.settingsText.size(), runs);

    int started = 0;
    auto once = [&](Timed& p, bool keep) {
        if (!measure(d, p, home, tmp / "run" / std::to_string(++started), keep)) {
            fs::remove_all(tmp);
            std::exit(1);
        }
    };
    once(launcher, false);
    once(bare, false);
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so that neither always follows the other.
        Timed& first = i % 2 ? bare : launcher;
        Timed& second = i % 2 ? launcher : bare;
        once(first, true);
        once(second, true);
    }
    xcb_disconnect(d.c);
    fs::remove_all(tmp);

    std::printf("RESULT startmap.runs %d\n", runs);
    std::printf("RESULT startmap.launcher.map_ms %.1f\n", median(launcher.mapMs));
    std::printf("RESULT startmap.launcher.paint_ms %.1f\n", median(launcher.paintMs));
    std::printf("RESULT startmap.bare.map_ms %.1f\n", median(bare.mapMs));
    std::printf("RESULT startmap.bare.paint_ms %.1f\n", median(bare.paintMs));
    return 0;
}
