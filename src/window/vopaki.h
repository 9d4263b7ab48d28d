#pragma once

#include "window/ControlRect.h"
#include "window/Placement.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>

class HitArea;
class QLabel;
class QLineEdit;
class QScreen;

// The launcher window: a frameless, skinned window that parks beyond the screen edge with a sliver
// left on screen.
class vopaki : public QWidget {
    Q_OBJECT
public:
    explicit vopaki(QWidget* parent = nullptr);
    ~vopaki() override;

    // Builds the window from the settings and shows it parked at the edge.
    void load();

    void openWindow();
    void closeWindow();
    bool windowOpen() const { return m_windowOpen; }

    // Position in twips (15 to a pixel).
    int leftTwips() const { return m_leftTw; }
    int topTwips() const { return m_topTw; }
    int widthTwips() const { return m_rootpic.width() * kTwipsPerPixel; }
    int heightTwips() const { return m_rootpic.height() * kTwipsPerPixel; }

    // What the window is made of, for those who draw on it and for tests.
    const QImage& face() const { return m_face; }
    const QImage& skin() const { return m_picture2; }
    const QRegion& shape() const { return m_shape; }
    const Layout& layout() const { return m_layout; }
    QLineEdit* Text1() const { return m_text1; }
    QLabel* Label2() const { return m_label2; }

    // The panel the desktop reserves on the screen the window is on, as a taskbar record.
    TaskbarPos taskbar() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QScreen* currentScreen() const;
    void moveTwips(int leftTw, int topTw);
    void applySkin();
    void applyColours();
    void placeControls();
    void setTopMost(bool on);

    bool m_windowOpen = false;
    int m_leftTw = 0, m_topTw = 0;

    QImage m_rootpic;  // base shape
    QImage m_picture1; // built-in skin
    QImage m_picture2; // skin in use
    QImage m_face;     // what the window shows: the face of the skin and what is drawn over it
    QRegion m_shape;
    Layout m_layout;

    std::array<HitArea*, 6> m_cmd{};
    std::array<HitArea*, 8> m_clip{};
    HitArea* m_bar = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLabel* m_label2 = nullptr;
};
