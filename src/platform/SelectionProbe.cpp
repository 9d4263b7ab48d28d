/*
 * Asks the CLIPBOARD owner for its TARGETS on a connection of its own, then waits up to timeoutMs
 * for the reply. It opens the display, interns the atoms, finds the root of the screen xcb_connect
 * chose and asks the server who owns the selection. It then creates a 1x1 input-only window as
 * requestor and polls the socket for a SelectionNotify sent to that window. It returns None when
 * nobody owns the selection, Silent on timeout, and Answers otherwise, including when the display
 * or atoms cannot be had. On every return the Connection deleter disconnects, and the probe window
 * goes with it.
 */
#include "platform/SelectionProbe.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace selectionprobe {

namespace {

// Deleter that lets each return path close the connection without an explicit call.
struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// only_if_exists is 0, so the server creates the atom when missing; XCB_ATOM_NONE only when the
// reply fails.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Steps through the screens up to index screenNo; XCB_WINDOW_NONE when that index is past the last
// screen.
xcb_window_t rootOf(xcb_connection_t* c, int screenNo) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
        if (i == screenNo)
            return it.data->root;
    return XCB_WINDOW_NONE;
}

} // namespace

Owner clipboardOwner(const QByteArray& displayName, int timeoutMs) {
    int screenNo = 0;
    // An empty name passes nullptr, so xcb uses the environment's default display.
    Connection c(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNo));
    if (xcb_connection_has_error(c.get()))
        return Owner::Answers;
    const xcb_atom_t clipboard = internAtom(c.get(), "CLIPBOARD");
    const xcb_atom_t targets = internAtom(c.get(), "TARGETS");
    const xcb_atom_t property = internAtom(c.get(), "VOPAKIDOCK_PROBE");
    const xcb_window_t root = rootOf(c.get(), screenNo);
    if (clipboard == XCB_ATOM_NONE || targets == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return Owner::Answers;

    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), clipboard), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return Owner::None;

    const xcb_window_t window = xcb_generate_id(c.get());
    xcb_create_window(c.get(), 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The owner is asked to put its answer in the probe property; only the notify event is
    // awaited, the property is never read.
    xcb_convert_selection(c.get(), window, clipboard, targets, property, XCB_CURRENT_TIME);
    xcb_flush(c.get());

    // The window goes with the connection; an answer coming later finds nobody.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c.get())) {
            // Masking 0x7f clears the bit of events sent by another client, so a SelectionNotify
            // sent through SendEvent still matches.
            const bool answer = (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                                reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == window;
            std::free(e);
            if (answer)
                return Owner::Answers;
        }
        if (xcb_connection_has_error(c.get()))
            return Owner::Answers;
        // With timeoutMs 500 and 320 ms elapsed, poll waits at most 180 ms before the events are
        // drained again.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return Owner::Silent;
        pollfd fd{xcb_get_file_descriptor(c.get()), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
}

} // namespace selectionprobe
