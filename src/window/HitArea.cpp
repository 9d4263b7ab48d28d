/*
 * Forwards mouse events as signals tagged with the area's index. A press or release carries the
 * one button that changed, and a move carries all the buttons held. Mouse tracking lets moves
 * arrive with no button down.
 */
#include "window/HitArea.h"

#include <QMouseEvent>

HitArea::HitArea(int index, QWidget* parent) : QWidget(parent), m_index(index) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HitArea::mousePressEvent(QMouseEvent* e) {
    emit pressed(m_index, e->button(), e->modifiers(), e->position());
}

void HitArea::mouseMoveEvent(QMouseEvent* e) {
    emit moved(m_index, e->buttons(), e->modifiers(), e->position());
}

void HitArea::mouseReleaseEvent(QMouseEvent* e) {
    emit released(m_index, e->button(), e->modifiers(), e->position());
}
