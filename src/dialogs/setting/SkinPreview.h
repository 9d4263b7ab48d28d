#pragma once

#include <QFrame>
#include <QImage>
#include <QRegion>

class QLabel;
class QLineEdit;

// The preview of the skin tab: the skin as the launcher window would show it, cut to the outline the
// window would take (the base shape joined with the skin's own outline), with samples of the status
// line and the command box in their colours. Its ground is the desktop's colour, as around the window.
class SkinPreview : public QFrame {
    Q_OBJECT
public:
    explicit SkinPreview(QWidget* parent);

    // The base shape: the size of the picture and the outline every skin is joined with.
    void setOutline(const QImage& outline);
    // The skin shown (its face; the strip below it lies outside the picture).
    void setSkin(const QImage& skin);
    void setColours(const QColor& statusWords, const QColor& textBox, const QColor& textWords);

    const QImage& skin() const;
    QWidget* Picture7() const;
    QLabel* Label12() const { return m_label12; }
    QLineEdit* Text4() const { return m_text4; }

private:
    class Picture;
    QRegion m_outline;
    Picture* m_picture7 = nullptr;
    QLabel* m_label12 = nullptr;
    QLineEdit* m_text4 = nullptr;
};
