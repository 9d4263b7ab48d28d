#include "platform/X11HotKeys.h"

#include "platform/X11Connection.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr xcb_keysym_t kNumLock = 0xff7f, kSuperL = 0xffeb, kSuperR = 0xffec;
constexpr uint16_t kModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL |
                                   XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                   XCB_MOD_MASK_5;

struct Registration {
    uint32_t target;
    uint16_t id;
    int32_t modifiers;
    int32_t virtualKey;
    uint16_t mask = 0;                   // X modifiers grabbed (without Lock and NumLock)
    std::vector<xcb_keycode_t> keycodes; // the keys that carry the letter now
};

struct State {
    xcb_key_symbols_t* symbols = nullptr;
    uint16_t numLock = 0; // the modifier bit NumLock sets (0: none on this keyboard)
    uint16_t super = XCB_MOD_MASK_4;
    bool masksRead = false;
    std::vector<Registration> registrations;
};

State& state() {
    static State s;
    return s;
}

xcb_keysym_t keysymOf(int32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<xcb_keysym_t>(virtualKey - 'A' + 'a');
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<xcb_keysym_t>(virtualKey);
    return 0;
}

xcb_key_symbols_t* symbols(xcb_connection_t* c) {
    State& s = state();
    if (!s.symbols)
        s.symbols = xcb_key_symbols_alloc(c);
    return s.symbols;
}

// The modifier bits that NumLock and the Super keys set on this keyboard.
void readModifierMasks(xcb_connection_t* c) {
    State& s = state();
    s.masksRead = true;
    s.numLock = 0;
    uint16_t super = 0;
    xcb_get_modifier_mapping_reply_t* r =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (r) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(r);
        const int perModifier = r->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = codes[m * perModifier + k];
                if (code == 0)
                    continue;
                for (int col = 0; col < 2; ++col) {
                    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols(c), code, col);
                    if (sym == kNumLock)
                        s.numLock = static_cast<uint16_t>(1u << m);
                    if ((sym == kSuperL || sym == kSuperR) && m >= 3)
                        super = super ? super : static_cast<uint16_t>(1u << m);
                }
            }
        }
        std::free(r);
    }
    // A keyboard without Super keys: the Super modifier is where it usually is.
    s.super = super ? super : uint16_t(XCB_MOD_MASK_4);
}

uint16_t maskOf(int32_t modifiers) {
    const State& s = state();
    uint16_t mask = 0;
    if (modifiers & x11hotkeys::kModAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & x11hotkeys::kModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & x11hotkeys::kModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & x11hotkeys::kModWin)
        mask |= s.super;
    return mask;
}

// The grab is made once for each state of Lock and NumLock, since the server matches modifiers
// exactly.
std::vector<uint16_t> lockVariants() {
    const uint16_t num = state().numLock;
    std::vector<uint16_t> v{0, XCB_MOD_MASK_LOCK};
    if (num && num != XCB_MOD_MASK_LOCK) {
        v.push_back(num);
        v.push_back(static_cast<uint16_t>(num | XCB_MOD_MASK_LOCK));
    }
    return v;
}

void ungrab(xcb_connection_t* c, const Registration& r) {
    const xcb_window_t root = x11::root();
    for (const xcb_keycode_t code : r.keycodes) {
        for (const uint16_t lock : lockVariants())
            xcb_ungrab_key(c, code, root, static_cast<uint16_t>(r.mask | lock));
    }
}

// Finds the keys of the registration's letter and grabs each with every lock variant, checking
// every grab. On a failure, the grabs made are released and the reason is told on standard error
// (when `report`).
bool grab(xcb_connection_t* c, Registration& r, bool report = true) {
    r.mask = maskOf(r.modifiers);
    r.keycodes.clear();
    const std::string what = x11hotkeys::describe(r.modifiers, r.virtualKey);
    const xcb_keysym_t sym = keysymOf(r.virtualKey);
    if (xcb_keycode_t* codes = sym ? xcb_key_symbols_get_keycode(symbols(c), sym) : nullptr) {
        for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) {
            if (std::find(r.keycodes.begin(), r.keycodes.end(), *k) == r.keycodes.end())
                r.keycodes.push_back(*k);
        }
        std::free(codes);
    }
    if (r.keycodes.empty()) {
        if (report)
            std::fprintf(stderr, "vopakidock: the keyboard has no key for the hotkey %s\n", what.c_str());
        return false;
    }
    // All requests first, then the answers: one round trip for them all.
    const xcb_window_t root = x11::root();
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t code : r.keycodes) {
        for (const uint16_t lock : lockVariants())
            cookies.push_back(xcb_grab_key_checked(c, 0, root, static_cast<uint16_t>(r.mask | lock), code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    int refused = 0, failed = 0;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
            (e->error_code == XCB_ACCESS ? refused : failed) += 1;
            std::free(e);
        }
    }
    if (refused == 0 && failed == 0)
        return true;
    ungrab(c, r);
    xcb_flush(c);
    if (!report)
        return false;
    if (refused)
        std::fprintf(stderr, "vopakidock: another program holds the hotkey %s; it is not available\n",
                     what.c_str());
    else
        std::fprintf(stderr, "vopakidock: the X server refused the hotkey %s\n", what.c_str());
    return false;
}

} // namespace

namespace x11hotkeys {

std::string describe(int32_t modifiers, int32_t virtualKey) {
    std::string s;
    if (modifiers & kModControl)
        s += "Ctrl+";
    if (modifiers & kModAlt)
        s += "Alt+";
    if (modifiers & kModShift)
        s += "Shift+";
    if (modifiers & kModWin)
        s += "Super+";
    if (virtualKey > ' ' && virtualKey < 127)
        s += static_cast<char>(virtualKey);
    else
        s += "key " + std::to_string(virtualKey);
    return s;
}

bool registerHotKey(uint32_t target, uint16_t id, int32_t modifiers, int32_t virtualKey) {
    xcb_connection_t* c = x11::connection();
    if (!c || target == 0)
        return false;
    State& s = state();
    if (!s.masksRead)
        readModifierMasks(c);
    for (const Registration& r : s.registrations) {
        // One window holds a key with its modifiers once, under one id.
        if (r.target == target && (r.id == id || (r.modifiers == modifiers && r.virtualKey == virtualKey)))
            return false;
    }
    Registration r{target, id, modifiers, virtualKey, 0, {}};
    if (!grab(c, r))
        return false;
    s.registrations.push_back(std::move(r));
    return true;
}

bool unregisterHotKey(uint32_t target, uint16_t id) {
    State& s = state();
    const auto it = std::find_if(s.registrations.begin(), s.registrations.end(),
                                 [&](const Registration& r) { return r.target == target && r.id == id; });
    if (it == s.registrations.end())
        return false;
    if (xcb_connection_t* c = x11::connection()) {
        ungrab(c, *it);
        xcb_flush(c);
    }
    s.registrations.erase(it);
    return true;
}

std::optional<Press> pressOf(const void* xcbEvent) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((ev->response_type & 0x7f) != XCB_KEY_PRESS)
        return std::nullopt;
    const auto* k = static_cast<const xcb_key_press_event_t*>(xcbEvent);
    const State& s = state();
    const uint16_t held = k->state & kModifierBits & ~(XCB_MOD_MASK_LOCK | s.numLock);
    for (const Registration& r : s.registrations) {
        if (r.mask == held && std::find(r.keycodes.begin(), r.keycodes.end(), k->detail) != r.keycodes.end())
            return Press{r.target, r.id, r.modifiers, r.virtualKey};
    }
    return std::nullopt;
}

bool isKeymapChange(const void* xcbEvent) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(xcbEvent);
    const uint8_t type = ev->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY)
        return static_cast<const xcb_mapping_notify_event_t*>(xcbEvent)->request != XCB_MAPPING_POINTER;
    // The keyboard extension tells its clients (Qt is one) instead: a new keyboard or a new map.
    const uint8_t xkb = x11::xkbFirstEvent();
    const auto* bytes = static_cast<const uint8_t*>(xcbEvent);
    return xkb != 0 && type == xkb && (bytes[1] == 0 || bytes[1] == 1);
}

void keymapChanged() {
    xcb_connection_t* c = x11::connection();
    State& s = state();
    if (!c || s.registrations.empty())
        return;
    for (const Registration& r : s.registrations)
        ungrab(c, r);
    if (s.symbols)
        xcb_key_symbols_free(s.symbols);
    s.symbols = nullptr;
    readModifierMasks(c);
    for (Registration& r : s.registrations) {
        // A hotkey already lost is not reported again at each notice of the same change.
        const bool had = !r.keycodes.empty();
        if (!grab(c, r, had))
            r.keycodes.clear(); // it stays registered and comes back with a map that has the key
    }
    xcb_flush(c);
}

} // namespace x11hotkeys
