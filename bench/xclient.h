#pragma once

// What the X-client benchmarks (bench_startmap, bench_slide) share: the display and its pixels,
// starting a program from a copy in a temporary program folder with HOME and the XDG folders of its
// own, ending it, and a few small sums. Plain C++ and xcb; no Qt.

#include "settingsgen.h"
#include "stats.h"

#include <xcb/xcb.h>

#include <algorithm>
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

namespace xbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The name error messages start with; set by main.
inline const char* g_tool = "bench";

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] inline void die(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", g_tool, why.c_str());
    std::exit(1);
}

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> own(T* p) {
    return Reply<T>(p, &std::free);
}

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t root = 0;
    int width = 0, height = 0;
};

// Opens the display named by DISPLAY and watches the root window for SubstructureNotify (the map,
// configure and unmap events of every top-level window).
inline Display openDisplay() {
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
inline std::vector<uint32_t> grab(const Display& d, int x, int y, int w, int h) {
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

// Waits until the server has sent every event caused so far, and drops them.
inline void drainEvents(const Display& d) {
    own(xcb_get_input_focus_reply(d.c, xcb_get_input_focus(d.c), nullptr));
    while (auto ev = own(xcb_poll_for_event(d.c)))
        ;
}

struct Geometry {
    int x, y, w, h;
};

inline std::optional<Geometry> geometry(const Display& d, xcb_window_t win) {
    auto g = own(xcb_get_geometry_reply(d.c, xcb_get_geometry(d.c, win), nullptr));
    if (!g)
        return std::nullopt;
    return Geometry{g->x, g->y, g->width, g->height};
}

inline bool childGone(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

inline void tailLog(const fs::path& log) {
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "--- %s (last lines)\n%s\n", log.c_str(),
                 all.substr(all.size() > 2000 ? all.size() - 2000 : 0).c_str());
}

// A program run from a copy in a temporary program folder.
struct Program {
    std::string name;
    fs::path folder;   // temporary program folder
    fs::path exe;      // the copy in it
    fs::path settings; // settings file to restore before each start; empty for none
    std::string settingsText;
    fs::path log;
    std::vector<std::string> args; // command-line arguments
};

// Before a start: restores the settings file, if any, and makes the runtime folder (where the
// single-instance lock lives).
inline void prepare(const Program& p, const fs::path& runtime) {
    if (!p.settings.empty()) {
        std::ofstream out(p.settings, std::ios::binary | std::ios::trunc);
        out << p.settingsText;
    }
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
}

// Starts the program (after prepare) in its folder, with HOME and the XDG folders under `home`,
// XDG_RUNTIME_DIR `runtime`, and its output appended to its log.
inline pid_t spawn(const Program& p, const fs::path& home, const fs::path& runtime) {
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
    std::vector<char*> argv{const_cast<char*>(p.exe.c_str())};
    for (const auto& a : p.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(p.exe.c_str(), argv.data());
    _exit(127);
}

// SIGTERM, up to 2 s to end, then SIGKILL; reaped either way.
inline void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 2000; ++i) {
        if (childGone(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Copies the program, and the libraries it loads from beside itself, into a program folder.
inline void copyProgram(const fs::path& exe, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(exe, folder / exe.filename(), fs::copy_options::overwrite_existing);
    for (const auto& e : fs::directory_iterator(exe.parent_path()))
        if (e.is_regular_file() && e.path().extension() == ".so")
            fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
}

// A temporary folder for one benchmark run, with the home folder (and its .config) the programs get.
inline fs::path makeWorkFolder(const char* name) {
    std::string pattern = "/tmp/vopaki-" + std::string(name) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        die("cannot make a temporary folder");
    const fs::path tmp = pattern;
    fs::create_directories(tmp / "home" / ".config");
    return tmp;
}

// A program copied into its own temporary program folder under `tmp`, logging beside it. For the
// launcher, its settings file there is the login's.
inline Program placeProgram(const std::string& name, const fs::path& exe, const fs::path& tmp,
                            bool withSettings) {
    Program p;
    p.name = name;
    p.folder = tmp / name;
    p.log = tmp / (name + ".log");
    copyProgram(exe, p.folder);
    p.exe = p.folder / exe.filename();
    if (withSettings) {
        const passwd* pw = getpwuid(geteuid());
        if (!pw)
            die("cannot find the login name");
        p.settings = p.folder / (std::string(pw->pw_name) + ".ini");
    }
    return p;
}

// Icon files for the slots: the theme's 48 x 48 pictures, in a fixed order.
inline std::vector<std::string> iconFiles() {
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

// The value at fraction q (0..1) of the sorted values, the nearest rank.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace xbench
