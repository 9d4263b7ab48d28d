/*
 * Hiding is decided once per timer tick. m_elapsed grows by 50 ms on each tick outside and is
 * checked before it grows. With a 100 ms limit, the fourth tick outside in a row hides the window.
 */
#include "window/HideRule.h"

bool HideRule::pointerOutside(QPointF p, const QRectF& w, int32_t vopakiStyle) {
    if (p.y() < w.top())
        return true;
    return vopakiStyle == 1 ? p.x() < w.left() : p.x() > w.left() + w.width();
}

bool HideRule::tick(bool outside, int32_t closeLimitTime, bool held) {
    if (!outside || held) {
        m_elapsed = 0;
        return false;
    }
    if (m_elapsed > closeLimitTime) {
        m_elapsed = 0;
        return true;
    }
    m_elapsed += kTickMs;
    return false;
}
