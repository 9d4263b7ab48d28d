// Takes the CLIPBOARD selection and never answers a request for it: a program that hangs while it
// holds the clipboard. Prints "owner" once it holds it; runs until it is killed or loses it.
// Usage: silentowner
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "silentowner: no display\n");
        return 1;
    }
    const char* name = "CLIPBOARD";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t clipboard = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool holds = owner && owner->owner == w;
    std::free(owner);
    if (!holds) {
        std::fprintf(stderr, "silentowner: could not take the clipboard\n");
        return 1;
    }
    std::printf("owner\n");
    std::fflush(stdout);
    // Requests are read and dropped; losing the clipboard ends the program.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool lost = (e->response_type & 0x7f) == XCB_SELECTION_CLEAR;
        std::free(e);
        if (lost)
            break;
    }
    xcb_disconnect(c);
    return 0;
}
