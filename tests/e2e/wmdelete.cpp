// Asks a window to close the way a window manager's close button does: a WM_DELETE_WINDOW client
// message of the WM_PROTOCOLS kind. Fails when the window does not take part in that protocol.
// Usage: wmdelete WINDOW-ID
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

bool takesPart(xcb_connection_t* c, xcb_window_t w, xcb_atom_t protocols, xcb_atom_t del) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool found = false;
    if (reply) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < n; ++i)
            found = found || atoms[i] == del;
    }
    std::free(reply);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wmdelete WINDOW-ID\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wmdelete: cannot open the display\n");
        return 1;
    }
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t del = atom(c, "WM_DELETE_WINDOW");
    if (!takesPart(c, window, protocols, del)) {
        std::fprintf(stderr, "wmdelete: window %s does not take WM_DELETE_WINDOW\n", argv[1]);
        xcb_disconnect(c);
        return 1;
    }
    xcb_client_message_event_t ev = {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = protocols;
    ev.data.data32[0] = del;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // A round trip: the server may drop what a client sent just before it went away.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}
