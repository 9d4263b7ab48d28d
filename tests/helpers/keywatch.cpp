// An X client that stands for "another program" in the hotkey tests. It maps a small window titled
// keywatch, takes the keyboard focus and writes every key event it gets as a line
// "press|release KEYSYM-HEX STATE-HEX" into LOG (flushed at once). With --grab KEY it first grabs
// Super+KEY (a lower-case letter) on the root window, as a program holding that hotkey would, and
// ends with status 3 when the server refuses. With --grab-keyboard it takes the whole keyboard once
// its window is up, as a program that grabs everything does. It writes "ready" once the focus (or
// the keyboard) is its own.
// Usage: keywatch LOG [--grab KEY | --grab-keyboard]
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: keywatch LOG [--grab KEY | --grab-keyboard]\n");
        return 2;
    }
    FILE* log = std::fopen(argv[1], "a");
    if (!log)
        return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);

    const bool grabKeyboard = argc >= 3 && std::strcmp(argv[2], "--grab-keyboard") == 0;
    if (argc >= 4 && std::strcmp(argv[2], "--grab") == 0) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, static_cast<xcb_keysym_t>(argv[3][0]));
        if (!codes || codes[0] == XCB_NO_SYMBOL)
            return 2;
        xcb_generic_error_t* e =
            xcb_request_check(c, xcb_grab_key_checked(c, 1, screen->root, XCB_MOD_MASK_4, codes[0],
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(codes);
        if (e) {
            std::fprintf(stderr, "keywatch: the grab was refused (error %d)\n", e->error_code);
            return 3;
        }
    }

    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 400, 300, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    static const char title[] = "keywatch";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                        title);
    xcb_map_window(c, w);
    xcb_flush(c);

    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            if (grabKeyboard) {
                auto* r = xcb_grab_keyboard_reply(
                    c, xcb_grab_keyboard(c, 0, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                    nullptr);
                const bool ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
                std::free(r);
                if (!ok) {
                    std::fprintf(stderr, "keywatch: the keyboard grab was refused\n");
                    return 3;
                }
            }
            std::fprintf(log, "ready\n");
            std::fflush(log);
        } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(ev);
            const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, k->detail, 0);
            std::fprintf(log, "%s %x %x\n", type == XCB_KEY_PRESS ? "press" : "release", sym, k->state);
            std::fflush(log);
        } else if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(ev));
        }
        std::free(ev);
    }
    return 0;
}
