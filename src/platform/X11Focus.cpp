/*
 * Reads and sets the X keyboard focus over the X connection that Qt's application already holds,
 * looked up on each call through its native X11 interface. Without an application, or off X,
 * current gives 0 and the other two do nothing. giveTo flushes at once, so the focus moves before
 * the program next waits.
 */
#include "platform/X11Focus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

namespace x11focus {

uint32_t current() {
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    // An error gives a null reply, hence 0; the reply is allocated by xcb and freed here.
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const uint32_t window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

void giveTo(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // A window that has gone meanwhile only makes the server answer with an error, which Qt ignores.
    const auto pointerRoot = static_cast<xcb_window_t>(XCB_INPUT_FOCUS_POINTER_ROOT);
    // Any value not above the pointer-root constant, 0 included, becomes pointer-root, so the
    // focus follows the pointer.
    const xcb_window_t target = window > pointerRoot ? window : pointerRoot;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void flush() {
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

} // namespace x11focus
