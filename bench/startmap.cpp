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
// Prints one line per start and then "RESULT <name> <value>" lines with the medians in milliseconds.

#include "settingsgen.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 180, kHeight = 276;
constexpr int kRowFirst = 240, kRowLast = 273; // rows of the window that must be painted
constexpr auto kPhaseTimeout = std::chrono::seconds(15);
constexpr auto kPollPause = std::chrono::microseconds(500);

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_startmap: %s\n", why.c_str());
    std::exit(1);
}

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> own(T* p) {
    return Reply<T>(p, &std::free);
}

struct Program {
    std::string name;
    fs::path folder;   // temporary program folder
    fs::path exe;      // the copy in it
    fs::path settings; // settings file to restore before each start; empty for none
    std::string settingsText;
    fs::path log;
    std::vector<double> mapMs, paintMs;
};

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t root = 0;
    int width = 0, height = 0;
};

Display openDisplay() {
    Display d;
    int screenNum = 0;
    d.c = xcb_connect(nullptr, &screenNum);
    if (xcb_connection_has_error(d.c))
        die("cannot open the X display named by DISPLAY");
    auto it = xcb_setup_roots_iterator(xcb_get_setup(d.c));
    for (int i = 0; i < screenNum; ++i)
        xcb_screen_next(&it);
    d.screen = it.data;
    d.root = d.screen->root;
    d.width = d.screen->width_in_pixels;
    d.height = d.screen->height_in_pixels;
    if (d.screen->root_depth != 24)
        die("the screen must have depth 24 (Xvfb -screen 0 WxHx24)");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (auto err = own(xcb_request_check(
            d.c, xcb_change_window_attributes_checked(d.c, d.root, XCB_CW_EVENT_MASK, &mask))))
        die("cannot watch the root window");
    return d;
}

// Pixels of a root-window rectangle, 0x00RRGGBB each.
std::vector<uint32_t> grab(const Display& d, int x, int y, int w, int h) {
    auto r = own(xcb_get_image_reply(d.c,
                                     xcb_get_image(d.c, XCB_IMAGE_FORMAT_Z_PIXMAP, d.root, int16_t(x),
                                                   int16_t(y), uint16_t(w), uint16_t(h), ~0u),
                                     nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < w * h * 4)
        die("GetImage of the root window failed");
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    std::memcpy(px.data(), xcb_get_image_data(r.get()), px.size() * 4);
    for (auto& p : px)
        p &= 0xffffff;
    return px;
}

void drainEvents(const Display& d) {
    own(xcb_get_input_focus_reply(d.c, xcb_get_input_focus(d.c), nullptr)); // every earlier event is in
    while (auto ev = own(xcb_poll_for_event(d.c)))
        ;
}

struct Geometry {
    int x, y, w, h;
};

std::optional<Geometry> geometry(const Display& d, xcb_window_t win) {
    auto g = own(xcb_get_geometry_reply(d.c, xcb_get_geometry(d.c, win), nullptr));
    if (!g)
        return std::nullopt;
    return Geometry{g->x, g->y, g->width, g->height};
}

bool childGone(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void tailLog(const fs::path& log) {
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "--- %s (last lines)\n%s\n", log.c_str(),
                 all.substr(all.size() > 2000 ? all.size() - 2000 : 0).c_str());
}

pid_t spawn(const Program& p, const fs::path& home, const fs::path& runtime) {
    const pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid > 0)
        return pid;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("SESSION_MANAGER");
    const int fd = open(p.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    if (chdir(p.folder.c_str()) != 0)
        _exit(126);
    execl(p.exe.c_str(), p.exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 2000; ++i) { // up to 2 s, then the hard way
        if (childGone(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One start of a program; returns false (after saying why) when it did not show its window in time.
bool measure(const Display& d, Program& p, const fs::path& home, const fs::path& runtime, bool keep) {
    if (!p.settings.empty()) {
        std::ofstream out(p.settings, std::ios::binary | std::ios::trunc);
        out << p.settingsText;
    }
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Icon files for the slots: the theme's 48 x 48 pictures, in a fixed order.
std::vector<std::string> iconFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it("/usr/share/icons/Adwaita/48x48", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string p = it->path().string();
        if (it->is_regular_file() && it->path().extension() == ".png" &&
            p.find("symbolic") == std::string::npos)
            files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    if (files.size() > size_t(benchsettings::kSlots))
        files.resize(benchsettings::kSlots);
    return files;
}

void copyProgram(const fs::path& exe, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(exe, folder / exe.filename(), fs::copy_options::overwrite_existing);
    // Libraries the program loads from beside itself come along.
    for (const auto& e : fs::directory_iterator(exe.parent_path()))
        if (e.is_regular_file() && e.path().extension() == ".so")
            fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 17;
    fs::path launcherExe, bareExe, settingsFile;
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
    const passwd* pw = getpwuid(geteuid());
    if (!pw)
        die("cannot find the login name");

    char pattern[] = "/tmp/vopaki-startmap-XXXXXX";
    if (!mkdtemp(pattern))
        die("cannot make a temporary folder");
    const fs::path tmp = pattern;
    const fs::path home = tmp / "home";
    fs::create_directories(home / ".config");

    Program launcher{"launcher", tmp / "launcher", {}, {}, {}, tmp / "launcher.log", {}, {}};
    copyProgram(launcherExe, launcher.folder);
    launcher.exe = launcher.folder / launcherExe.filename();
    launcher.settings = launcher.folder / (std::string(pw->pw_name) + ".ini");
    const std::vector<std::string> icons = iconFiles();
    launcher.settingsText = benchsettings::makeSettingsFile(icons);
    if (!settingsFile.empty()) {
        std::ifstream in(settingsFile, std::ios::binary);
        if (!in)
            die("cannot read " + settingsFile.string());
        launcher.settingsText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Program bare{"bare", tmp / "bare", {}, {}, {}, tmp / "bare.log", {}, {}};
    copyProgram(bareExe, bare.folder);
    bare.exe = bare.folder / bareExe.filename();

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
    auto once = [&](Program& p, bool keep) {
        if (!measure(d, p, home, tmp / "run" / std::to_string(++started), keep)) {
            fs::remove_all(tmp);
            std::exit(1);
        }
    };
    once(launcher, false);
    once(bare, false);
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so that neither always follows the other.
        Program& first = i % 2 ? bare : launcher;
        Program& second = i % 2 ? launcher : bare;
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
