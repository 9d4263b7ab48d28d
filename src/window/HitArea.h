#pragma once

#include <QWidget>

// A transparent area of the face that takes the pointer: the buttons, the bar and the ClipMemo tabs
// are pictures in the skin, and these areas lie over them.
class HitArea : public QWidget {
    Q_OBJECT
public:
    HitArea(int index, QWidget* parent);
    int index() const { return m_index; }

signals:
    void pressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF pos);
    void moved(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF pos);
    void released(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_index;
};
