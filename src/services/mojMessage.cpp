/*
 * Turns each X event that Qt hands to its native event filter into a WindowMessage and gives it to
 * messageWindowProc. A press of a registered hotkey becomes kMsgHotKey, with the hotkey id in
 * wParam and the modifiers and virtual key packed into lParam. Any other event becomes kMsgXEvent
 * plus its event code, addressed to the window eventWindow finds. Keyboard map changes go to
 * x11hotkeys and still reach Qt. An event is kept from Qt only when messageWindowProc returns
 * true.
 */
#include "services/mojMessage.h"

#include "platform/X11HotKeys.h"
#include "services/clsMessage.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace {

// The window an X event is about, for the kinds that have one.
uint32_t eventWindow(const xcb_generic_event_t* ev) {
    // The top bit of response_type marks an event sent by another client; masking it routes such
    // events like real ones. Kinds not listed give 0, which the filter treats as addressed to no
    // window.
    switch (ev->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        // Button and motion events share the key event's layout up to the event window, so one
        // cast serves all five kinds.
        return reinterpret_cast<const xcb_key_press_event_t*>(ev)->event;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return reinterpret_cast<const xcb_enter_notify_event_t*>(ev)->event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        return reinterpret_cast<const xcb_focus_in_event_t*>(ev)->event;
    case XCB_EXPOSE:
        return reinterpret_cast<const xcb_expose_event_t*>(ev)->window;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t*>(ev)->window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t*>(ev)->window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t*>(ev)->window;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t*>(ev)->window;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t*>(ev)->window;
    case XCB_CLIENT_MESSAGE:
        return reinterpret_cast<const xcb_client_message_event_t*>(ev)->window;
    default:
        return 0;
    }
}

} // namespace

bool mojMessage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    // Events other than XCB ones pass through to Qt untouched.
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if (x11hotkeys::isKeymapChange(ev)) {
        x11hotkeys::keymapChanged();
        return false; // Qt follows the new map too
    }
    WindowMessage m;
    // The hotkey test comes first, so a key press matching a registered hotkey arrives as the
    // hotkey message, addressed to the press's target rather than the event window.
    if (const std::optional<x11hotkeys::Press> press = x11hotkeys::pressOf(ev)) {
        m.hWnd = press->target;
        m.uMsg = kMsgHotKey;
        m.wParam = press->id;
        m.lParam = MAKELONG(press->modifiers, press->virtualKey);
    } else {
        m.hWnd = eventWindow(ev);
        // For example, an expose event (code 12) becomes kMsgXEvent + 12.
        m.uMsg = kMsgXEvent + (ev->response_type & 0x7f);
        if (m.hWnd == 0)
            return false;
    }
    int32_t r = 0;
    // When the dispatcher does not claim the event, Qt still gets it.
    if (!messageWindowProc(m, &r))
        return false;
    if (result)
        *result = r;
    return true;
}
