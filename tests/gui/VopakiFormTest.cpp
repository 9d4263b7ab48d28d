/*
 * GUI tests for how a vopaki window looks when it is first loaded. They cover where it parks on
 * the screen, how the built-in or file skin becomes its face and outline, where the text box,
 * status line and controls sit, and how a stored top position is used. Positions are kept in
 * twips, at 15 per pixel, as the expected values show. Each test builds its own window with load()
 * after shaping the settings, and checks geometry, pixels and the settings that were chosen.
 */
#include "FormHelpers.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "window/PackedPicture.h"
#include "window/Placement.h"
#include "window/Skin.h"
#include "window/vopaki.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class VopakiFormTest : public FormFixture {
protected:
    // Every expected position is measured against the primary screen's geometry.
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(VopakiFormTest, LoadsParkedAtTheLeftEdgeWithTheBuiltInSkin) {
    vopaki w;
    w.load();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(kFaceWidth, kFaceHeight));
    EXPECT_FALSE(w.windowOpen());
    // No panel on this screen: the failed query leaves 20 twips beside column 2.
    EXPECT_EQ(w.leftTwips(), 2 * 15 - 180 * 15 + 20);
    EXPECT_EQ(w.x(), -177);
    // No stored top: the window's bottom on the screen's bottom.
    EXPECT_EQ(w.topTwips(), (screen().height() - kFaceHeight) * 15);
    EXPECT_EQ(w.y(), screen().height() - kFaceHeight);

    // The built-in pictures come out of the program as they were drawn, and the face is the top of
    // the skin.
    for (const char* name : {"skin", "shape"}) {
        // Each packed resource must decode to exactly the pixels of its PNG source taken as RGB32.
        const QImage packed = loadPackedPicture(QString(":/%1.raw").arg(name));
        const QImage drawn =
            QImage(QString(VOPAKI_RESOURCES "/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(drawn.isNull()) << name;
        EXPECT_EQ(packed, drawn) << name;
    }
    const QImage skin = loadPackedPicture(":/skin.raw");
    ASSERT_FALSE(skin.isNull());
    // Both points lie in the part of the face that comes straight from the top of the skin.
    EXPECT_EQ(w.face().pixel(40, 100), skin.pixel(40, 100));
    EXPECT_EQ(w.face().pixel(20, 20), skin.pixel(20, 20));

    // The outline keeps the sliver: the rightmost column of the bottom part.
    for (int y = 240; y <= 273; ++y)
        EXPECT_TRUE(w.shape().contains(QPoint(179, y))) << y;
    EXPECT_FALSE(w.shape().contains(QPoint(0, 0)));
    EXPECT_FALSE(w.shape().contains(QPoint(170, 20))); // right of the tall part

    w.openWindow();
    EXPECT_TRUE(w.windowOpen());
    EXPECT_EQ(w.x(), 0);
    w.Text1()->setText("typed");
    // Closing parks the window again and empties the text box.
    w.closeWindow();
    EXPECT_EQ(w.x(), -177);
    EXPECT_EQ(w.Text1()->text(), "");
}

TEST_F(VopakiFormTest, ControlsSitOnTheLayoutWithTheirColours) {
    // Only the red part of the text colour is given; the expected colour shows that green and blue
    // fall back to 0.
    writeIni("[Setting]\ntextboxcolorr=10\ntextboxcolorg=20\ntextboxcolorb=30\n"
             "textboxwordscolorr=200\nstatuswordscolorr=0\nstatuswordscolorg=0\nstatuswordscolorb=0\n");
    // The colours must be read into the config before load() for the controls to pick them up.
    appconfig::readAppearance(AppConfig);
    vopaki w;
    w.load();
    EXPECT_EQ(w.Text1()->geometry(), QRect(51, 258, 125, 14));
    EXPECT_EQ(w.Label2()->geometry(), QRect(38, 243, 138, 13));
    struct Case {
        QPoint pos;
        ControlHit hit;
    };
    // Each pair of points marks a control's first and last pixel and is followed by a point just
    // outside it. The close control (Cmd 0) spans x 73–83 and y 6–16, the bar spans y 19–58 below
    // it, and {} means no control.
    const Case cases[] = {
        {{73, 6}, {ControlHit::Cmd, 0}},
        {{83, 16}, {ControlHit::Cmd, 0}},
        {{84, 16}, {}},
        {{20, 258}, {ControlHit::Cmd, 5}},
        {{33, 271}, {ControlHit::Cmd, 5}},
        {{36, 258}, {ControlHit::Cmd, 3}},
        {{73, 19}, {ControlHit::Bar, 0}},
        {{83, 58}, {ControlHit::Bar, 0}},
        {{83, 59}, {}},
        {{74, 206}, {ControlHit::Clip, 7}},
        {{80, 221}, {ControlHit::Clip, 7}},
        {{74, 66}, {ControlHit::Clip, 0}},
        {{40, 100}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlAt(w.layout(), c.pos), c.hit) << c.pos.x() << "," << c.pos.y();
    EXPECT_EQ(w.Text1()->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(w.Text1()->palette().color(QPalette::Text), QColor(200, 0, 0));
    EXPECT_EQ(w.Label2()->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    // What the status line shows in black really is drawn black over the skin.
    w.Label2()->setText("WWWWWWWW");
    const QImage shot = w.grab().toImage();
    bool black = false;
    // Any black pixel in the label area proves that the status text is drawn over the skin and not
    // hidden by it.
    for (int x = 38; x < 100 && !black; ++x)
        for (int y = 243; y < 256 && !black; ++y)
            black = shot.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_TRUE(black);
}

TEST_F(VopakiFormTest, StoredTopIsUsedAndPulledBackOntoTheScreen) {
    writeIni("[Setting]\nTop=3000\n");
    {
        vopaki w;
        w.load();
        EXPECT_EQ(w.topTwips(), 3000);
        // A stored top of 3000 twips is 3000 / 15 = 200 px.
        EXPECT_EQ(w.y(), 200);
    }
    writeIni("[Setting]\nTop=-99999\n");
    {
        vopaki w;
        w.load();
        // A top far above the screen is pulled down to its top edge, and one far below is pulled
        // up until the window's bottom meets the screen's bottom.
        EXPECT_EQ(w.y(), screen().top());
    }
    writeIni("[Setting]\nTop=99999999\n");
    {
        vopaki w;
        w.load();
        EXPECT_EQ(w.y(), screen().bottom() + 1 - kFaceHeight);
    }
}

TEST_F(VopakiFormTest, SkinFileAndItsFallbacks) {
    // A small red skin: loads, the rest of the face is white, its outline joins the base shape.
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::white);
    // A red band down the right of the small skin gives pixels to check in both the face and the
    // outline.
    for (int y = 10; y < 100; ++y)
        for (int x = 88; x < 100; ++x)
            small.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(small.save(dir.filePath("small.bmp")));
    AppConfig.skinfile = dir.filePath("small.bmp");
    {
        vopaki w;
        w.load();
        EXPECT_EQ(AppConfig.skinfile, dir.filePath("small.bmp"));
        EXPECT_EQ(w.face().pixel(90, 50), qRgb(255, 0, 0));
        // The point (150, 150) lies beyond the 100 × 100 skin, so the face must be filled white
        // there.
        EXPECT_EQ(w.face().pixel(150, 150), qRgb(255, 255, 255));
        EXPECT_TRUE(w.shape().contains(QPoint(90, 50)));  // from the skin
        EXPECT_TRUE(w.shape().contains(QPoint(10, 100))); // from the base shape
    }
    // A file with a skin's extension that holds no image must make the loader fall back.
    QFile text(dir.filePath("notes.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text\n");
    text.close();
    AppConfig.skinfile = dir.filePath("notes.bmp");
    {
        vopaki w;
        w.load();
        // The failed file is replaced by the built-in skin, and the config's skinfile is reset to
        // "default".
        EXPECT_EQ(AppConfig.skinfile, "default");
        EXPECT_EQ(w.skin().size(), QSize(kFaceWidth, kSkinHeight));
    }
}

} // namespace
