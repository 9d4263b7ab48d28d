// The welcome and splash screens: the pages, what leads on, and that every text fits its place.
#include "FormHelpers.h"
#include "dialogs/lecture.h"
#include "dialogs/startup.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The control, or for a label the text it draws, lies inside the window: nothing is cut off by the
// window's edge.
void expectWithinWindow(QWidget* window, QWidget* w) {
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    if (auto* l = qobject_cast<QLabel*>(w))
        r.setWidth(l->fontMetrics().boundingRect(l->rect(), Qt::TextWordWrap, l->text()).width());
    EXPECT_TRUE(window->rect().contains(r)) << w->objectName().toStdString() << " reaches out of the window";
}

// The label's text, wrapped at the label's width, fits its height; no line is wider than the label.
void expectTextFits(QLabel* l) {
    SCOPED_TRACE(l->objectName().toStdString());
    EXPECT_LE(l->heightForWidth(l->width()), l->height());
    EXPECT_GE(l->font().pixelSize(), 11) << "too small to read";
}

int countColour(const QImage& image, QColor colour, int tolerance) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance &&
                 std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

} // namespace

TEST(Welcome, OpensOnPageOneAndNextShowsPageTwoForGood) {
    lecture w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("- Welcome vopakidock !! - "));
    EXPECT_EQ(w.size(), QSize(422, 248));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    for (QWidget* page : w.Picture2)
        EXPECT_EQ(page->pos(), QPoint(64, 0));
    EXPECT_TRUE(w.Picture2[1]->isVisible());
    EXPECT_FALSE(w.Picture2[0]->isVisible());
    EXPECT_TRUE(w.Command2->isVisible());
    EXPECT_FALSE(w.Command1->isVisible());

    QSignalSpy finished(&w, &lecture::finished);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    EXPECT_FALSE(w.Picture2[1]->isVisible());
    EXPECT_TRUE(w.Picture2[0]->isVisible());
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_EQ(finished.count(), 0) << "次へ only turns the page";
    // Nothing on page 2 leads back: its only button is the start button.
    EXPECT_EQ(w.Picture2[0]->findChildren<QPushButton*>(), QList<QPushButton*>{w.Command1});
}

TEST(Welcome, StartButtonLeadsOnOnceAndCloses) {
    QPointer<lecture> w = new lecture;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QSignalSpy finished(w.data(), &lecture::finished);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); })); // unloaded
}

TEST(Welcome, ClosedFromOutsideStillLeadsOnOnce) {
    // The window has no close box, but a window manager can close it: the user must still get the
    // launcher rather than a program with no window at all.
    QPointer<lecture> w = new lecture;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QSignalSpy finished(w.data(), &lecture::finished);
    w->close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
}

TEST(Welcome, EveryTextAndButtonFitsItsPlace) {
    lecture w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int page : {1, 0}) {
        SCOPED_TRACE(page);
        expectTextFits(w.Label1[page]);
        expectTextFits(w.Label2[page]);
        expectTextFits(w.Label3[page]);
        for (QWidget* c : w.Picture2[page]->findChildren<QWidget*>()) {
            if (c->isVisibleTo(&w))
                expectWithinWindow(&w, c);
        }
    }
    for (QPushButton* b : {w.Command1, w.Command2}) {
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
    }
    // The texts as they stand, with their ideographic spaces.
    EXPECT_TRUE(w.Label1[1]->text().contains(QStringLiteral("ございます\u3000\u3000 このソフトは")));
    EXPECT_TRUE(w.Label2[0]->text().startsWith(QChar(0x3000)));
}

// The rows of the picture that hold more than its background: the height of what is drawn.
int drawnRows(const QImage& picture, QColor background) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        rows += countColour(picture.copy(0, y, picture.width(), 1), background, 0) < picture.width();
    return rows;
}

class WelcomePictures : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        launcher = std::make_unique<vopaki>();
        menus = std::make_unique<temppop>(launcher.get());
    }
    void TearDown() override {
        menus.reset();
        launcher.reset();
        FormFixture::TearDown();
    }
    // The height of the second page's picture of the slot menu, as a new welcome screen draws it.
    int slotMenuPictureHeight() {
        lecture w(menus->cmdApp);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        const QImage pictured = w.Picture3[0]->grab().toImage();
        const QColor background = w.Picture2[0]->palette().color(QPalette::Window);
        const int drawn = pictured.width() * pictured.height() - countColour(pictured, background, 0);
        EXPECT_GT(drawn, pictured.width() * pictured.height() / 4) << "the menu fills much of its picture";
        return drawnRows(pictured, background);
    }

    std::unique_ptr<vopaki> launcher;
    std::unique_ptr<temppop> menus;
};

TEST_F(WelcomePictures, ShowTheParkedLauncherAndTheLaunchersOwnSlotMenu) {
    {
        lecture w(menus->cmdApp);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QImage hidden = w.Picture3[1]->grab().toImage();
        EXPECT_EQ(hidden.size(), QSize(120, 148));
        EXPECT_GT(countColour(hidden, QColor(192, 192, 255), 8), 20) << "the light-blue arrow";
        // The launcher's rim at the lower left: its skin's dark edge, not the desktop's blue.
        EXPECT_GT(countColour(hidden.copy(0, 110, 6, 38), QColor(0x44, 0x44, 0x44), 0x30), 10);
    }
    // The picture is drawn from the menu a right click shows: with one item fewer in that menu, it
    // pictures a shorter one.
    const int full = slotMenuPictureHeight();
    menus->cmdApps[3]->setVisible(false);
    EXPECT_LT(slotMenuPictureHeight(), full * 9 / 10);
}

TEST(Splash, VersionText) {
    EXPECT_EQ(startup::buildText(1, 0, 1098), QStringLiteral("build # 1.0.1098"));
    startup s;
    EXPECT_EQ(s.Label1->text(),
              startup::buildText(VOPAKI_VERSION_MAJOR, VOPAKI_VERSION_MINOR, VOPAKI_VERSION_REVISION));
    EXPECT_LE(s.Label1->fontMetrics().horizontalAdvance(s.Label1->text()), s.Label1->width());
    EXPECT_EQ(s.size(), QSize(253, 199));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(s.Picture1->pixmap().isNull()) << "the logo";
}

TEST(Splash, TimerFiresOnceAfter1300msAndTheSplashGoes) {
    QPointer<startup> s = new startup;
    QElapsedTimer clock;
    clock.start();
    s->show();
    qint64 at = -1;
    int ticks = 0;
    QObject::connect(s, &startup::finished, [&] {
        ++ticks;
        at = clock.elapsed();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.isNull(); }, 10000));
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(at, startup::kShowMs);
    QTest::qWait(1500); // a second tick would have come by now, had the timer kept running
    EXPECT_EQ(ticks, 1);
}

TEST(Splash, ClosedFromOutsideLeadsOnAtOnceAndOnlyOnce) {
    QPointer<startup> s = new startup;
    s->show();
    QSignalSpy finished(s.data(), &startup::finished);
    s->close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.isNull(); }));
    QTest::qWait(startup::kShowMs + 300);
    EXPECT_EQ(finished.count(), 1);
}
