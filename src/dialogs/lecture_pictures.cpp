// The welcome screen's two pictures, drawn when it opens: the launcher hidden at the screen's lower
// left, and the slot menu. Both are painted at the screen's own density, so they stay sharp when the
// desktop scales.
#include "dialogs/lecture.h"
#include "window/Skin.h"
#include "window/pictoform.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

// A corner of the desktop with the launcher parked at its left edge: only its rim shows, and the
// arrow points at it.
class HiddenWindowPicture : public QWidget {
public:
    explicit HiddenWindowPicture(QWidget* parent) : QWidget(parent) {
        // The launcher's own skin, cut to its outline.
        const QImage shape = loadBaseShape();
        const QImage skin = loadBuiltInSkin();
        m_launcher = QImage(shape.size(), QImage::Format_ARGB32_Premultiplied);
        m_launcher.fill(Qt::transparent);
        QPainter p(&m_launcher);
        p.setClipRegion(pictureToRegion(shape).united(pictureToRegion(skin)));
        p.drawImage(0, 0, skin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The desktop.
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x3d, 0x6f, 0xa8));
        sky.setColorAt(1, QColor(0x1f, 0x3f, 0x6b));
        p.fillRect(rect(), sky);
        // The launcher at half its size, its bottom on the screen's bottom and all but the end of
        // its lower arm beyond the left edge, as it waits after start-up.
        if (!m_launcher.isNull()) {
            const QSizeF size(m_launcher.width() / 2.0, m_launcher.height() / 2.0);
            const QRectF target(10 - size.width(), height() - size.height(), size.width(), size.height());
            p.drawImage(target, m_launcher);
        }
        // The arrow: three light-blue lines pointing to the lower left.
        p.setPen(QPen(QColor(192, 192, 255), 2, Qt::SolidLine, Qt::RoundCap));
        const auto at = [](int x, int y) { return QPointF(x / 15.0, y / 15.0); };
        p.drawLine(at(120, 1560), at(480, 1200));
        p.drawLine(at(120, 1560), at(240, 1320));
        p.drawLine(at(360, 1440), at(120, 1560));
    }

private:
    QImage m_launcher;
};

// The slot menu as it pops up, made smaller to fit the picture. The menu is drawn at several times
// the screen's density and scaled down in one step, so its text stays clear.
class SlotMenuPicture : public QWidget {
public:
    SlotMenuPicture(QMenu* menu, QWidget* parent) : QWidget(parent), m_menu(menu) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_menu)
            return;
        const qreal dpr = devicePixelRatioF();
        if (m_scaled.isNull() || m_scaledFor != dpr) {
            m_scaled = render(dpr);
            m_scaledFor = dpr;
        }
        QPainter p(this);
        const QSizeF shown = m_scaled.deviceIndependentSize();
        p.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_scaled);
    }

private:
    QImage render(qreal dpr) const {
        // The menu is not shown; its size is the one it pops up with.
        m_menu->ensurePolished();
        m_menu->adjustSize();
        const qreal over = 4 * dpr;
        QImage big(m_menu->size() * over, QImage::Format_ARGB32_Premultiplied);
        big.setDevicePixelRatio(over);
        big.fill(Qt::transparent);
        m_menu->render(&big, QPoint(), QRegion(), QWidget::DrawChildren);
        // As large as the picture allows, never larger than the menu itself.
        const qreal fit =
            std::min({1.0, width() / qreal(big.width() / over), height() / qreal(big.height() / over)});
        QImage scaled =
            big.scaled(QSize(qRound(big.width() / over * fit * dpr), qRound(big.height() / over * fit * dpr)),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        return scaled;
    }

    QPointer<QMenu> m_menu;
    QImage m_scaled;
    qreal m_scaledFor = 0;
};

} // namespace

QWidget* makeHiddenWindowPicture(QWidget* parent) {
    return new HiddenWindowPicture(parent);
}

QWidget* makeSlotMenuPicture(QMenu* slotMenu, QWidget* parent) {
    return new SlotMenuPicture(slotMenu, parent);
}
