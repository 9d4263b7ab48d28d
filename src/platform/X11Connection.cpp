/*
 * Fetches Qt's own X connection through the X11 native interface and builds helpers on it: the
 * first screen's root, a pointer warp and the keyboard extension's first event number.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace x11 {

xcb_connection_t* connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_window_t root() {
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : 0;
}

bool warpPointer(int x, int y) {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // The source window XCB_NONE moves the pointer wherever it is; x and y are cast to 16 bits.
    xcb_warp_pointer(c, XCB_NONE, root(), 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
    xcb_flush(c);
    return true;
}

uint8_t xkbFirstEvent() {
    // The first call fixes the value for the process, including 0 when no connection exists yet.
    static int first = -1;
    if (first >= 0)
        return static_cast<uint8_t>(first);
    first = 0;
    if (xcb_connection_t* c = connection()) {
        static const char name[] = "XKEYBOARD";
        xcb_query_extension_reply_t* r =
            xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
        if (r && r->present)
            first = r->first_event;
        std::free(r);
    }
    return static_cast<uint8_t>(first);
}

} // namespace x11
