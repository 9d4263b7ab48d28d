#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>

// When the window hides: the pointer has stayed outside the window's box for longer than the
// configured time, counted in ticks of the hiding timer. Coming back inside starts the count again.
class HideRule {
public:
    static constexpr int kTickMs = 50;

    // Outside the box: above the window, or beyond its free side (right when docked left, left when
    // docked right). Below the window and towards the docking edge count as inside.
    static bool pointerOutside(QPointF pointer, const QRectF& window, int32_t vopakiStyle);

    // One tick. Returns true when the window must hide now; the count then starts again.
    // While `held` (a menu or message box of the launcher is open) the window never hides.
    bool tick(bool outside, int32_t closeLimitTime, bool held = false);
    void reset() { m_elapsed = 0; }
    int32_t elapsed() const { return m_elapsed; }

private:
    int32_t m_elapsed = 0;
};
