// The launcher window sliding out, and its memory, seen from an X client. Three measurements, each
// beside the bare Qt window (bench_bare_window --slide) measured the same way in the same run:
//
//  1. idle memory: VmRSS of the program once it has started, painted its window and settled (its
//     resident size unchanged for a second), median of a few starts of each, alternating;
//  2. pointer on the sliver -> window out and painted: the client warps the pointer (WarpPointer on
//     the root window, which moves it as a real pointer would, with the crossing events) onto the
//     part of the parked window that is on screen and takes two times from just before the warp:
//       moved:   the ConfigureNotify that puts the window at x = 0;
//       painted: the face of the window (rows 0..239: grid with its icons, scroll bar, tabs) shows
//                on the screen exactly what it showed once it had settled after an earlier
//                slide-out (a reference taken after warm-up opens).
//     Between opens the pointer goes to x = 600 and the client waits for the window to be parked
//     again (the launcher hides on its 50 ms timer, with closeLimitTime=0);
//  3. Super+O -> window out and painted: the client presses Super+O through XTest (as a keyboard
//     would) and takes the same two times as in 2; alternately with the pointer put on the sliver
//     (as in 2), in one launcher run, so that both are measured under the same conditions. After
//     Super+O the pointer rests at the window's left edge in the same row as the sliver warp puts it;
//  4. open/close cycles: the same warps, each waiting for the window to be out and painted and then
//     for it to be parked again, repeated; VmRSS and RssAnon are read from /proc/PID/status every
//     tenth of the cycles. The growth counted is from the sample after the first tenth (warm-up) to
//     the last.
//
//   bench_slide --launcher PATH --bare PATH [--opens N] [--hotkey-opens N] [--cycles N] [--idle-starts N]
//               [--save-faces DIR]
//
// --save-faces writes the reference faces into DIR as launcher.ppm and bare.ppm, to look at.
//
// The launcher runs from a copy in a temporary program folder with the settings file of the other
// benchmarks (256 slots with icons, 256 history entries; bench/settingsgen.h), which has
// closeLimitTime=0 and no stored top, so the window is parked at x = -177, y = screen height - 276.
//
// Prints progress lines and then "RESULT <name> <value>" lines for bench/run.sh.

#include "xclient.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

using namespace xbench;

namespace {

constexpr int kWidth = 180, kHeight = 276;
constexpr int kSliverFirst = 240, kSliverLast = 273; // rows of the on-screen part that take the pointer
constexpr int kFaceRows = 240;                       // rows compared for "painted"
constexpr int kAwayX = 600;                          // where the pointer goes to make the window hide
constexpr auto kTimeout = std::chrono::seconds(5);

struct Running {
    pid_t pid = 0;
    xcb_window_t win = 0;
    int parkedX = 0, y = 0;
};

// A field of /proc/PID/status, in kB; -1 when absent.
long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::atol(line.c_str() + k.size());
    return -1;
}

void warp(const Display& d, int x, int y) {
    xcb_warp_pointer(d.c, XCB_NONE, d.root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    xcb_flush(d.c);
}

[[noreturn]] void fail(const Program& p, pid_t pid, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", p.name.c_str(), why.c_str());
    if (pid > 0 && !childGone(pid))
        endProcess(pid);
    tailLog(p.log);
    die("stopped");
}

// Waits for the ConfigureNotify that puts `win` at x; false on timeout.
bool waitMovedTo(const Display& d, xcb_window_t win, int x, Clock::time_point t0) {
    const int fd = xcb_get_file_descriptor(d.c);
    for (;;) {
        while (auto ev = own(xcb_poll_for_event(d.c))) {
            if ((ev->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
                continue;
            const auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(ev.get());
            if (c->window == win && c->x == x)
                return true;
        }
        if (xcb_connection_has_error(d.c))
            die("lost the X connection");
        if (Clock::now() - t0 > kTimeout)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, 5);
    }
}

// Starts the program and waits for its window to be mapped and its on-screen part painted.
Running start(const Display& d, const Program& p, const fs::path& home, const fs::path& runtime) {
    prepare(p, runtime);
    const std::vector<uint32_t> before = grab(d, 0, 0, d.width, d.height);
    drainEvents(d);
    const auto t0 = Clock::now();
    Running r;
    r.pid = spawn(p, home, runtime);
    const int fd = xcb_get_file_descriptor(d.c);
    while (!r.win) {
        while (auto ev = own(xcb_poll_for_event(d.c))) {
            if ((ev->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(ev.get())->window;
            if (auto g = geometry(d, w); g && g->w == kWidth && g->h == kHeight) {
                r.win = w;
                break;
            }
        }
        if (r.win)
            break;
        if (childGone(r.pid))
            fail(p, 0, "ended before its window was mapped");
        if (Clock::now() - t0 > kTimeout)
            fail(p, r.pid, "no 180x276 window was mapped");
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, 5);
    }
    for (;;) {
        const auto g = geometry(d, r.win);
        if (!g)
            fail(p, r.pid, "the window vanished");
        r.parkedX = g->x;
        r.y = g->y;
        const int x0 = std::max(g->x, 0), x1 = std::min(g->x + g->w, d.width);
        const int y0 = g->y + kSliverFirst, y1 = g->y + kSliverLast + 1;
        if (x1 > x0 && y0 >= 0 && y1 <= d.height) {
            const std::vector<uint32_t> now = grab(d, x0, y0, x1 - x0, y1 - y0);
            bool painted = true;
            for (int y = y0; y < y1 && painted; ++y)
                for (int x = x0; x < x1 && painted; ++x)
                    painted = now[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)] !=
                              before[size_t(y) * d.width + x];
            if (painted)
                break;
        }
        if (Clock::now() - t0 > kTimeout)
            fail(p, r.pid, "the on-screen part of the window was not painted");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (r.parkedX + kWidth <= 0 || r.parkedX >= 0)
        fail(p, r.pid, "the window is not parked at the left edge (x = " + std::to_string(r.parkedX) + ")");
    drainEvents(d);
    return r;
}

// The face of an out window: rows 0..239 (grid with its icons, scroll bar, ClipMemo tabs; the text box
// with its blinking cursor and the status line below are left out, and so is what the pointer
// resting on the sliver highlights there).
std::vector<uint32_t> grabFace(const Display& d, const Running& r) {
    return grab(d, 0, r.y, kWidth, kFaceRows);
}

struct OpenTimes {
    double movedMs = 0, paintedMs = 0;
};

// Time the client spends in its screen grabs while it waits for a paint, to show how much of a
// "painted" time is the client's own polling.
double g_grabMs = 0;
long g_grabs = 0;

// Pointer onto the sliver; waits for the window to be at x = 0 and then for its face to match the
// reference (when one is given).
OpenTimes open(const Display& d, const Program& p, const Running& r, const std::vector<uint32_t>* reference) {
    drainEvents(d);
    OpenTimes t;
    const auto t0 = Clock::now();
    warp(d, 1, r.y + (kSliverFirst + kSliverLast) / 2);
    if (!waitMovedTo(d, r.win, 0, t0))
        fail(p, r.pid, "the window did not come out with the pointer on its sliver");
    t.movedMs = msSince(t0);
    if (!reference)
        return t;
    for (;;) {
        const auto g0 = Clock::now();
        const std::vector<uint32_t> face = grabFace(d, r);
        g_grabMs += msSince(g0);
        ++g_grabs;
        if (face == *reference) {
            t.paintedMs = msSince(t0);
            return t;
        }
        if (Clock::now() - t0 > kTimeout)
            fail(p, r.pid, "the face of the window out did not show");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The keys of Super_L and o on this display's keyboard.
struct Keys {
    xcb_keycode_t super = 0, o = 0;
};

Keys keysOf(const Display& d) {
    Keys k;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(d.c);
    for (auto [sym, to] : {std::pair{xcb_keysym_t(0xffeb), &k.super}, std::pair{xcb_keysym_t('o'), &k.o}}) {
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym)) {
            *to = codes[0];
            std::free(codes);
        }
    }
    xcb_key_symbols_free(symbols);
    if (!k.super || !k.o)
        die("the keyboard has no Super_L or no o");
    return k;
}

// Super+O pressed and let go through XTest; then as open(): the window at x = 0, its face painted.
OpenTimes openByHotkey(const Display& d, const Keys& keys, const Program& p, const Running& r,
                       const std::vector<uint32_t>& reference) {
    drainEvents(d);
    OpenTimes t;
    const auto t0 = Clock::now();
    for (auto [type, code] : {std::pair{XCB_KEY_PRESS, keys.super}, std::pair{XCB_KEY_PRESS, keys.o},
                              std::pair{XCB_KEY_RELEASE, keys.o}, std::pair{XCB_KEY_RELEASE, keys.super}})
        xcb_test_fake_input(d.c, uint8_t(type), code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(d.c);
    if (!waitMovedTo(d, r.win, 0, t0))
        fail(p, r.pid, "the window did not come out with Super+O");
    t.movedMs = msSince(t0);
    for (;;) {
        if (grabFace(d, r) == reference) {
            t.paintedMs = msSince(t0);
            return t;
        }
        if (Clock::now() - t0 > kTimeout)
            fail(p, r.pid, "the face of the window out by Super+O did not show");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Pointer away; waits for the window to be parked again. Returns the time that took.
double hide(const Display& d, const Program& p, const Running& r) {
    const auto t0 = Clock::now();
    warp(d, kAwayX, r.y + (kSliverFirst + kSliverLast) / 2);
    if (!waitMovedTo(d, r.win, r.parkedX, t0))
        fail(p, r.pid, "the window did not hide with the pointer away");
    const double ms = msSince(t0);
    // Right after parking, the launcher looks where the pointer is and pushes it off the edge; a
    // pointer put on the sliver before that would be pushed off it again, and no user is that fast.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ms;
}

// Where the faces taken as references are saved (as PPM pictures), when asked with --save-faces.
fs::path g_saveFaces;

void savePpm(const fs::path& file, const std::vector<uint32_t>& px, int w, int h) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (uint32_t p : px) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
}

// Warm-up opens, then the face as it shows once settled: two grabs 100 ms apart that agree. (The first
// open after start-up shows the icons' soft edges a shade lighter than the later ones: the launcher
// draws the icons over its face again on each open without clearing it, and the face is only cleared
// when the window hides.)
std::vector<uint32_t> reference(const Display& d, const Program& p, const Running& r) {
    for (int i = 0; i < 3; ++i) {
        open(d, p, r, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hide(d, p, r);
    }
    open(d, p, r, nullptr);
    std::vector<uint32_t> ref = grabFace(d, r);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<uint32_t> again = grabFace(d, r);
        if (again == ref) {
            if (std::all_of(ref.begin(), ref.end(), [](uint32_t px) { return px == 0xffffff; }))
                fail(p, r.pid, "the face of the window out shows nothing but the background");
            if (!g_saveFaces.empty())
                savePpm(g_saveFaces / (p.name + ".ppm"), ref, kWidth, kFaceRows);
            hide(d, p, r);
            return ref;
        }
        ref = std::move(again);
    }
    fail(p, r.pid, "the face of the window out never settled");
}

// Resident size once settled: unchanged over ten readings 100 ms apart (at most 20 s).
long settledRssKb(pid_t pid) {
    long last = statusKb(pid, "VmRSS");
    int same = 0;
    for (int i = 0; i < 200 && same < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long now = statusKb(pid, "VmRSS");
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

struct CycleResult {
    long rssFirst = 0, rssLast = 0, anonFirst = 0, anonLast = 0;
    int from = 0, to = 0;
    double msPerCycle = 0;
};

CycleResult cycles(const Display& d, const Program& p, const Running& r, const std::vector<uint32_t>& ref,
                   int count) {
    CycleResult c;
    const int every = std::max(1, count / 10);
    c.from = every;
    c.to = count;
    const auto t0 = Clock::now();
    for (int i = 1; i <= count; ++i) {
        open(d, p, r, &ref);
        hide(d, p, r);
        if (i % every == 0 || i == count) {
            const long rss = statusKb(r.pid, "VmRSS"), anon = statusKb(r.pid, "RssAnon");
            std::printf("%-8s cycle %6d  VmRSS %7ld kB  RssAnon %7ld kB  (%.1f ms a cycle so far)\n",
                        p.name.c_str(), i, rss, anon, msSince(t0) / i);
            std::fflush(stdout);
            if (i == every) {
                c.rssFirst = rss;
                c.anonFirst = anon;
            }
            c.rssLast = rss;
            c.anonLast = anon;
        }
    }
    c.msPerCycle = msSince(t0) / count;
    return c;
}

} // namespace

int main(int argc, char** argv) {
    g_tool = "bench_slide";
    int opens = 30, hotkeyOpens = 30, cycleCount = 1000, idleStarts = 3;
    fs::path launcherExe, bareExe;
    const char* usage =
        "usage: bench_slide [--opens N] [--hotkey-opens N] [--cycles N] [--idle-starts N] [--save-faces DIR] "
        "--launcher PATH --bare PATH";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--opens" && i + 1 < argc)
            opens = std::max(2, std::atoi(argv[++i]));
        else if (a == "--hotkey-opens" && i + 1 < argc)
            hotkeyOpens = std::max(2, std::atoi(argv[++i]));
        else if (a == "--cycles" && i + 1 < argc)
            cycleCount = std::max(10, std::atoi(argv[++i]));
        else if (a == "--idle-starts" && i + 1 < argc)
            idleStarts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--save-faces" && i + 1 < argc)
            g_saveFaces = fs::absolute(argv[++i]);
        else if (a == "--launcher" && i + 1 < argc)
            launcherExe = fs::absolute(argv[++i]);
        else if (a == "--bare" && i + 1 < argc)
            bareExe = fs::absolute(argv[++i]);
        else
            die(usage);
    }
    if (launcherExe.empty() || bareExe.empty())
        die(usage);
    const fs::path tmp = makeWorkFolder("slide");
    const fs::path home = tmp / "home";

    Program launcher = placeProgram("launcher", launcherExe, tmp, true);
    launcher.settingsText = benchsettings::makeSettingsFile(iconFiles());
    if (launcher.settingsText.find("\r\ncloseLimitTime=0\r\n") == std::string::npos)
        die("the generated settings file must have closeLimitTime=0");

    Program bare = placeProgram("bare", bareExe, tmp, false);
    bare.args = {"--slide"};

    const Display d = openDisplay();
    warp(d, kAwayX, d.height / 2);
    int started = 0;
    auto runtime = [&] { return tmp / "run" / std::to_string(++started); };

    // 1. Idle memory.
    std::printf("== idle memory (%d starts of each, alternating)\n", idleStarts);
    std::vector<double> idleLauncher, idleBare;
    for (int i = 0; i < idleStarts; ++i) {
        for (int k = 0; k < 2; ++k) {
            Program& p = (i + k) % 2 ? bare : launcher;
            const Running r = start(d, p, home, runtime());
            const long kb = settledRssKb(r.pid);
            std::printf("%-8s VmRSS %7ld kB  RssAnon %7ld kB  RssFile %7ld kB\n", p.name.c_str(), kb,
                        statusKb(r.pid, "RssAnon"), statusKb(r.pid, "RssFile"));
            (&p == &launcher ? idleLauncher : idleBare).push_back(double(kb));
            endProcess(r.pid);
        }
    }

    // 2. Pointer on the sliver to window out and painted.
    std::printf("== pointer on the sliver to window out and painted (%d opens of each, in four runs)\n",
                opens);
    std::vector<double> lMoved, lPainted, bMoved, bPainted, lHide;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool isLauncher = (round + k) % 2 == 0; // launcher, bare, bare, launcher
            Program& p = isLauncher ? launcher : bare;
            const Running r = start(d, p, home, runtime());
            const std::vector<uint32_t> ref = reference(d, p, r);
            const int n = round == 0 ? opens / 2 : opens - opens / 2;
            std::vector<double> painted;
            for (int i = 0; i < n; ++i) {
                const OpenTimes t = open(d, p, r, &ref);
                (isLauncher ? lMoved : bMoved).push_back(t.movedMs);
                (isLauncher ? lPainted : bPainted).push_back(t.paintedMs);
                painted.push_back(t.paintedMs);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const double h = hide(d, p, r);
                if (isLauncher)
                    lHide.push_back(h);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            std::printf("%-8s painted: median %.2f ms, min %.2f, max %.2f (%d opens):", p.name.c_str(),
                        median(painted), quantile(painted, 0), quantile(painted, 1), n);
            for (double v : painted)
                std::printf(" %.1f", v);
            std::printf("\n");
            std::fflush(stdout);
            endProcess(r.pid);
        }
    }

    // 3. Super+O against the pointer on the sliver, alternating in one launcher run.
    std::printf("== Super+O to window out and painted, against the pointer on the sliver (%d of each)\n",
                hotkeyOpens);
    std::vector<double> hkMoved, hkPainted, svMoved, svPainted;
    {
        const Keys keys = keysOf(d);
        const Running r = start(d, launcher, home, runtime());
        const std::vector<uint32_t> ref = reference(d, launcher, r);
        for (int i = 0; i < 2 * hotkeyOpens; ++i) {
            const bool byHotkey = i % 2 == 0;
            const OpenTimes t =
                byHotkey ? openByHotkey(d, keys, launcher, r, ref) : open(d, launcher, r, &ref);
            (byHotkey ? hkMoved : svMoved).push_back(t.movedMs);
            (byHotkey ? hkPainted : svPainted).push_back(t.paintedMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hide(d, launcher, r);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::printf("Super+O  painted: median %.2f ms, min %.2f, max %.2f\n", median(hkPainted),
                    quantile(hkPainted, 0), quantile(hkPainted, 1));
        std::printf("sliver   painted: median %.2f ms, min %.2f, max %.2f\n", median(svPainted),
                    quantile(svPainted, 0), quantile(svPainted, 1));
        std::fflush(stdout);
        endProcess(r.pid);
    }

    // 4. Open/close cycles.
    std::printf("== %d open/close cycles of each\n", cycleCount);
    CycleResult lc, bc;
    for (Program* p : {&launcher, &bare}) {
        const Running r = start(d, *p, home, runtime());
        const std::vector<uint32_t> ref = reference(d, *p, r);
        (p == &launcher ? lc : bc) = cycles(d, *p, r, ref, cycleCount);
        endProcess(r.pid);
    }

    xcb_disconnect(d.c);
    fs::remove_all(tmp);

    std::printf("RESULT idle.starts %d\n", idleStarts);
    std::printf("RESULT idle.launcher.rss_kb %.0f\n", median(idleLauncher));
    std::printf("RESULT idle.bare.rss_kb %.0f\n", median(idleBare));
    std::printf("RESULT slide.opens %d\n", opens);
    std::printf("RESULT slide.launcher.moved_ms %.2f\n", median(lMoved));
    std::printf("RESULT slide.launcher.painted_ms %.2f\n", median(lPainted));
    std::printf("RESULT slide.launcher.painted_p90_ms %.2f\n", quantile(lPainted, 0.9));
    std::printf("RESULT slide.launcher.painted_max_ms %.2f\n", quantile(lPainted, 1));
    std::printf("RESULT slide.launcher.hide_ms %.1f\n", median(lHide));
    std::printf("RESULT slide.bare.moved_ms %.2f\n", median(bMoved));
    std::printf("RESULT slide.bare.painted_ms %.2f\n", median(bPainted));
    std::printf("RESULT slide.bare.painted_p90_ms %.2f\n", quantile(bPainted, 0.9));
    std::printf("RESULT slide.bare.painted_max_ms %.2f\n", quantile(bPainted, 1));
    std::printf("RESULT slide.grab_ms %.3f\n", g_grabs ? g_grabMs / double(g_grabs) : 0.0);
    std::printf("RESULT hotkey.opens %d\n", hotkeyOpens);
    std::printf("RESULT hotkey.superO.moved_ms %.2f\n", median(hkMoved));
    std::printf("RESULT hotkey.superO.painted_ms %.2f\n", median(hkPainted));
    std::printf("RESULT hotkey.superO.painted_p90_ms %.2f\n", quantile(hkPainted, 0.9));
    std::printf("RESULT hotkey.sliver.moved_ms %.2f\n", median(svMoved));
    std::printf("RESULT hotkey.sliver.painted_ms %.2f\n", median(svPainted));
    std::printf("RESULT cycles.count %d\n", cycleCount);
    std::printf("RESULT cycles.from %d\n", lc.from);
    for (auto [name, c] : {std::pair{"launcher", lc}, std::pair{"bare", bc}}) {
        std::printf("RESULT cycles.%s.rss_first_kb %ld\n", name, c.rssFirst);
        std::printf("RESULT cycles.%s.rss_last_kb %ld\n", name, c.rssLast);
        std::printf("RESULT cycles.%s.anon_first_kb %ld\n", name, c.anonFirst);
        std::printf("RESULT cycles.%s.anon_last_kb %ld\n", name, c.anonLast);
        std::printf("RESULT cycles.%s.ms_per_cycle %.1f\n", name, c.msPerCycle);
    }
    return 0;
}
