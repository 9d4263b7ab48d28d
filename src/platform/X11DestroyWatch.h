#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

// Reports the top-level X windows of ours that another program destroys (xdotool windowclose and
// the like). Qt does not notice that by itself: it would go on waiting for an answer from a box that
// is no longer on the screen, or keep a launcher that no one can see.
class X11DestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit X11DestroyWatch(std::function<void(quintptr window)> onDestroyed);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(quintptr)> m_onDestroyed;
};
