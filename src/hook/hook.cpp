// The Super keys are grabbed (with any modifiers) on the root window of the program's connection.
// A Super press then activates our grab instead of reaching the desktop; its release ends the grab
// and reaches no one either. A key pressed while Super is held arrives here too: the program's own
// hotkeys are taken before this library sees them, and any other key is replayed as real input
// through XTest (our grab released first), so that the desktop's own Super shortcuts still work.
#include "hook/hook.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr xcb_keysym_t kSuperL = 0xffeb, kSuperR = 0xffec;

struct Hook {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    bool set = false;
    bool xtest = false;
    uint8_t xkbFirstEvent = 0;
    std::vector<xcb_keycode_t> superCodes; // the keys grabbed while the hook is set
    xcb_keycode_t heldSuper = 0;           // the Super key whose press started the present grab
    // Replays counted over a short time: a replay that came back to us would otherwise go round.
    std::chrono::steady_clock::time_point windowStart;
    int replaysInWindow = 0;
};

Hook& hook() {
    static Hook h;
    return h;
}

uint8_t extensionFirstEvent(xcb_connection_t* c, const char* name, bool* present) {
    xcb_query_extension_reply_t* r =
        xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
    *present = r && r->present;
    const uint8_t first = r && r->present ? r->first_event : 0;
    std::free(r);
    return first;
}

std::vector<xcb_keycode_t> superKeycodes(xcb_connection_t* c) {
    std::vector<xcb_keycode_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return codes;
    for (const xcb_keysym_t sym : {kSuperL, kSuperR}) {
        if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, sym)) {
            for (xcb_keycode_t* k = found; *k != XCB_NO_SYMBOL; ++k) {
                bool known = false;
                for (const xcb_keycode_t have : codes)
                    known = known || have == *k;
                if (!known)
                    codes.push_back(*k);
            }
            std::free(found);
        }
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

void ungrabSuper(Hook& h) {
    for (const xcb_keycode_t code : h.superCodes)
        xcb_ungrab_key(h.c, code, h.root, XCB_MOD_MASK_ANY);
}

// Grabs the Super keys, checking every grab; on a refusal nothing stays grabbed.
bool grabSuper(Hook& h) {
    h.superCodes = superKeycodes(h.c);
    if (h.superCodes.empty()) {
        std::fprintf(stderr,
                     "vopakidock: the keyboard has no Super key; the Super-key hook has nothing to hold\n");
        return false;
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t code : h.superCodes)
        cookies.push_back(xcb_grab_key_checked(h.c, 0, h.root, XCB_MOD_MASK_ANY, code, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* e = xcb_request_check(h.c, cookie)) {
            ok = false;
            std::free(e);
        }
    }
    if (!ok) {
        ungrabSuper(h);
        xcb_flush(h.c);
        std::fprintf(stderr, "vopakidock: another program holds the Super key; the Super-key hook is off\n");
    }
    return ok;
}

bool isSuper(const Hook& h, xcb_keycode_t code) {
    for (const xcb_keycode_t s : h.superCodes) {
        if (s == code)
            return true;
    }
    return false;
}

void fake(Hook& h, uint8_t type, xcb_keycode_t code) {
    xcb_test_fake_input(h.c, type, code, XCB_CURRENT_TIME, h.root, 0, 0, 0);
}

// Super and the key, pressed and released again as real input, for whoever would have had them
// without the hook (the desktop's shortcut, or the window with the focus).
void replay(Hook& h, xcb_keycode_t key) {
    if (!h.xtest)
        return; // without XTest the combination is lost; said once at start-up
    const auto now = std::chrono::steady_clock::now();
    if (now - h.windowStart > std::chrono::milliseconds(200)) {
        h.windowStart = now;
        h.replaysInWindow = 0;
    }
    if (++h.replaysInWindow > 20) {
        if (h.replaysInWindow == 21)
            std::fprintf(stderr,
                         "vopakidock: Super-key replays are coming back; replaying stopped for now\n");
        return;
    }
    const xcb_keycode_t super = h.heldSuper ? h.heldSuper : h.superCodes.front();
    // Keys pressed through XTest (by another program, or a test) are down on XTest's own keyboard,
    // where a second press would count as a repeat and be dropped: they are let go first, while the
    // grab still brings the releases here. Keys of a real keyboard are not down there, and the
    // server ignores the releases.
    fake(h, XCB_KEY_RELEASE, key);
    fake(h, XCB_KEY_RELEASE, super);
    ungrabSuper(h);
    xcb_ungrab_keyboard(h.c, XCB_CURRENT_TIME);
    fake(h, XCB_KEY_PRESS, super);
    fake(h, XCB_KEY_PRESS, key);
    fake(h, XCB_KEY_RELEASE, key);
    fake(h, XCB_KEY_RELEASE, super);
    // The server handles faked input within the request, in order: the replayed Super press has gone
    // to others before the grab comes back. The round trip makes sure of it before we go on.
    std::free(xcb_get_input_focus_reply(h.c, xcb_get_input_focus(h.c), nullptr));
    for (const xcb_keycode_t code : h.superCodes)
        xcb_grab_key(h.c, 0, h.root, XCB_MOD_MASK_ANY, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(h.c);
    h.heldSuper = 0;
}

bool isKeymapChange(const Hook& h, const xcb_generic_event_t* ev) {
    const uint8_t type = ev->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t*>(ev)->request != XCB_MAPPING_POINTER;
    const auto* bytes = reinterpret_cast<const uint8_t*>(ev);
    return h.xkbFirstEvent != 0 && type == h.xkbFirstEvent && (bytes[1] == 0 || bytes[1] == 1);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void HookInit(xcb_connection_t* connection) {
    Hook& h = hook();
    if (h.c || !connection)
        return;
    h.c = connection;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    h.root = it.rem > 0 ? it.data->root : 0;
    bool present = false;
    h.xkbFirstEvent = extensionFirstEvent(connection, "XKEYBOARD", &present);
    extensionFirstEvent(connection, "XTEST", &h.xtest);
    if (!h.xtest)
        std::fprintf(stderr, "vopakidock: the X server has no XTEST extension; with the Super-key hook on, "
                             "the desktop's other Super shortcuts do not work\n");
}

__attribute__((visibility("default"))) int HookEvent(const xcb_generic_event_t* event) {
    Hook& h = hook();
    if (!h.c || !h.set || !event)
        return 0;
    if (isKeymapChange(h, event)) {
        ungrabSuper(h);
        if (!grabSuper(h))
            h.set = false;
        xcb_flush(h.c);
        return 0;
    }
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return 0;
    const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (k->event != h.root)
        return 0;
    if (type == XCB_KEY_PRESS) {
        if (isSuper(h, k->detail))
            h.heldSuper = k->detail;
        else
            replay(h, k->detail);
    }
    return 1;
}

__attribute__((visibility("default"))) void SetHook(void) {
    Hook& h = hook();
    if (!h.c || h.set || !h.root)
        return;
    h.set = grabSuper(h);
    xcb_flush(h.c);
}

__attribute__((visibility("default"))) void ResetHook(void) {
    Hook& h = hook();
    if (!h.c || !h.set)
        return;
    ungrabSuper(h);
    xcb_flush(h.c);
    h.set = false;
    h.heldSuper = 0;
}
}
