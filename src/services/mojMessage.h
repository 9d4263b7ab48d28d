#pragma once

#include <QAbstractNativeEventFilter>

// The window procedure of the hooked windows: every X event of the application's connection that
// is addressed to a window with a dispatcher (clsMessage) goes to that dispatcher, and so does a
// press of a hotkey the window registered, as the hotkey message. A subscriber that claims an event
// keeps it from Qt. Keyboard map changes make the hotkeys follow the new map. Installed once on the
// application.
class mojMessage : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};
