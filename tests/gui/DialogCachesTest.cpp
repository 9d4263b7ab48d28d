// What the dialogs leave behind, in a process of its own: what an earlier test loaded (the image format
// plugins above all) would hide what these look for.
#include "dialogs/DialogCaches.h"
#include "dialogs/Logo.h"

#include "Sandbox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog as ours are: it holds an OpenDialog for as long as it exists.
class Dialog : public QDialog {
public:
    Dialog() {
        auto* box = new QGroupBox(QStringLiteral("登録選択"), this);
        box->setMinimumSize(200, 100);
        (new QVBoxLayout(this))->addWidget(box);
    }

private:
    OpenDialog m_open;
};

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// Deletions and the single-shot timers the closing left.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The style draws a group box's frame from a picture that QPixmap would read by asking every image
// plugin whether it knows the file; the dialog gives it the picture read by its own reader.
TEST(DialogCaches, AGroupBoxFrameLoadsNoImagePlugin) {
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    ASSERT_FALSE(imagePluginLoaded());
    {
        Dialog dialog;
        dialog.resize(240, 140);
        const QPixmap painted = dialog.grab();
        ASSERT_FALSE(painted.isNull());
    }
    settle();
    // Again after the caches were given back: the picture is put back at the next opening.
    {
        Dialog dialog;
        dialog.resize(240, 140);
        dialog.grab();
    }
    settle();
    EXPECT_FALSE(imagePluginLoaded());
}

// The logo of the splash screen and the About page is read by the PNG reader alone.
TEST(DialogCaches, TheLogoLoadsNoImagePlugin) {
    ASSERT_FALSE(imagePluginLoaded());
    const QPixmap logo = productLogo();
    EXPECT_FALSE(logo.isNull());
    EXPECT_EQ(logo.devicePixelRatio(), 2);
    EXPECT_FALSE(imagePluginLoaded());
}

// The pictures in the pixmap cache are given back once the last dialog has closed, not before.
TEST(DialogCaches, CachesAreGivenBackWhenTheLastDialogCloses) {
    const QString key = QStringLiteral("dialog-caches-test");
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    QPixmapCache::insert(key, picture);
    QPixmap found;

    auto first = std::make_unique<Dialog>();
    auto second = std::make_unique<Dialog>();
    EXPECT_EQ(OpenDialog::count(), 2);
    first.reset();
    settle();
    EXPECT_TRUE(QPixmapCache::find(key, &found)) << "given back while a dialog is still open";

    second.reset();
    EXPECT_EQ(OpenDialog::count(), 0);
    settle();
    EXPECT_FALSE(QPixmapCache::find(key, &found));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sandbox::enter();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
