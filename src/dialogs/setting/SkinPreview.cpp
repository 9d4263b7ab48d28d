/*
 * Shows a skin the way the launcher window would show it. A Picture child paints the skin image at
 * its top-left corner over white. Its mask is the base outline joined with the skin's own outline
 * and clipped to the picture's rectangle. setOutline sizes the picture and stores the base region,
 * then reapplies the current skin; setSkin rebuilds the mask from both, so either may be called
 * first. setColours recolours a status label inside the picture and a read-only line edit on the
 * frame, over a dark ground.
 */
#include "dialogs/setting/SkinPreview.h"

#include "dialogs/setting/SettingTab.h"
#include "window/pictoform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace settinglayout;

// The picture of the skin, cut by its mask.
class SkinPreview::Picture : public QWidget {
public:
    // Opaque painting is declared because paintEvent fills the whole rectangle before drawing, so
    // Qt need not clear the background first.
    explicit Picture(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage skin;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white); // where a small skin leaves the face empty, as on the window
        // The skin is drawn unscaled from the origin: whatever lies outside the widget is cut off,
        // and the mask hides any part outside the joined outline.
        p.drawImage(0, 0, skin);
    }
};

namespace {

// The desktop has no colour of its own here; a dark grey stands for it.
const QColor kDesktop(58, 58, 64);

} // namespace

SkinPreview::SkinPreview(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kDesktop);
    setPalette(ground);

    m_picture7 = new Picture(this);
    m_picture7->setObjectName(QStringLiteral("Picture7"));
    // As on the launcher window.
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(12);
    m_label12 = place(new QLabel(QStringLiteral("Status"), m_picture7), tw(555, 3645, 2040, 195),
                      QStringLiteral("Label12"));
    m_label12->setFont(font);
    m_label12->setAttribute(Qt::WA_TranslucentBackground);
    // The command box is a child of the frame, not of the picture, so the picture's mask never
    // cuts it; the status label lies inside the picture and is masked with it.
    m_text4 =
        place(new QLineEdit(QStringLiteral("Text"), this), tw(765, 3870, 1845, 195), QStringLiteral("Text4"));
    m_text4->setFont(font);
    m_text4->setFrame(false);
    m_text4->setReadOnly(true);
    m_text4->setFocusPolicy(Qt::NoFocus);
    m_text4->setTextMargins(1, 0, 1, 0);
}

void SkinPreview::setOutline(const QImage& outline) {
    m_picture7->setGeometry(0, 0, outline.width(), outline.height());
    m_outline = pictureToRegion(outline);
    // The current skin is set again so that its mask is rebuilt against the new outline and the
    // new picture size.
    setSkin(m_picture7->skin);
}

const QImage& SkinPreview::skin() const {
    return m_picture7->skin;
}

QWidget* SkinPreview::Picture7() const {
    return m_picture7;
}

void SkinPreview::setSkin(const QImage& skin) {
    m_picture7->skin = skin;
    // A pixel shows when either the base outline or the skin's outline covers it, but never
    // outside the picture's own rectangle.
    m_picture7->setMask(
        m_outline.united(pictureToRegion(skin, m_picture7->size())).intersected(m_picture7->rect()));
    m_picture7->update();
}

void SkinPreview::setColours(const QColor& statusWords, const QColor& textBox, const QColor& textWords) {
    QPalette lp = m_label12->palette();
    lp.setColor(QPalette::WindowText, statusWords);
    m_label12->setPalette(lp);
    QPalette tp = m_text4->palette();
    tp.setColor(QPalette::Base, textBox);
    tp.setColor(QPalette::Text, textWords);
    m_text4->setPalette(tp);
}
