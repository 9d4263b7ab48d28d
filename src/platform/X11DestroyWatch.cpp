#include "platform/X11DestroyWatch.h"

#include <QByteArray>

#include <xcb/xcb.h>

X11DestroyWatch::X11DestroyWatch(std::function<void(quintptr)> onDestroyed)
    : m_onDestroyed(std::move(onDestroyed)) {}

bool X11DestroyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    // Our top-level windows report their own end (event == window); a child's end reaches its parent.
    const auto* d = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (d->event == d->window)
        m_onDestroyed(d->window);
    return false;
}
