/*
 * Tests the About page of the settings dialog: its version and build lines, the list of run-time
 * components, the label that tells whether the sound server answers, links that open their address
 * and close the dialog, and rows without an address collapsing. Each test reaches the page through
 * openAbout, which opens the dialog and clicks its About tab button. The fixture starts and stops
 * a sound server through s_server, and sandbox records capture what the desktop's handler is asked
 * to open. TearDown deletes any dialog still open, so one test's dialog cannot reach into the
 * next.
 */
#include "dialogs/setting/AboutTab.h"
#include "DialogHelpers.h"
#include "FormHelpers.h"
#include "Sandbox.h"
#include "SoundServerSuite.h"
#include "dialogs/MessageBox.h"
#include "dialogs/setting/GeneralTab.h"
#include "dialogs/setting/setting.h"
#include "platform/RuntimeVersions.h"
#include "services/mVolCtrl.h"
#include "window/ProgramPages.h"
#include "window/vopaki.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QVersionNumber>

namespace {

class AboutTabTest : public WithSoundServer<AnsweredFormFixture> {
protected:
    // Records from earlier tests are cleared so that waitForRecords only sees this test's.
    void SetUp() override {
        WithSoundServer::SetUp();
        sandbox::clearRecords();
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the dialog open; it is deleted, and
        // queued events are run, before the base fixture tears down.
        if (settingForm* d = openSettingDialog())
            delete d;
        QApplication::processEvents();
        WithSoundServer::TearDown();
    }

    // Opens the dialog and shows the About page as its tab button does.
    static AboutTab* openAbout(vopaki* launcher) {
        settingForm* d = openSetting(launcher);
        if (!d)
            return nullptr;
        // The tab is shown by clicking at (6, 8) inside its button rather than by switching it
        // directly, so whatever the click does when the page shows also runs.
        QTest::mouseClick(d->tabButton(settingForm::About), Qt::LeftButton, {}, QPoint(6, 8));
        return static_cast<AboutTab*>(d->tab(settingForm::About));
    }
};

TEST_F(AboutTabTest, VersionBuildAndRunTimeLinesInTheirForms) {
    // The forms, with the numbers of a release whose minor number is 0.
    EXPECT_EQ(AboutTab::versionText(1, 0, 1098), "Version : 1.0.1098");
    EXPECT_EQ(AboutTab::buildText(1098), "build # 1098");

    // Opened without a launcher window.
    AboutTab* a = openAbout(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    // Joins the literal with VOPAKI_VERSION_STRING, so that macro must be a string literal.
    EXPECT_EQ(a->Label6()->text(), "Version : " VOPAKI_VERSION_STRING);
    EXPECT_EQ(a->Label13()->text(), QStringLiteral("build # %1").arg(VOPAKI_VERSION_REVISION));

    EXPECT_TRUE(a->Text8()->isReadOnly());
    const QString text = a->Text8()->toPlainText();
    EXPECT_FALSE(text.endsWith(u'\n')) << "no line break after the last line";
    const QStringList lines = text.split(u'\n');
    const QStringList names = runtimeversions::runtimeComponents();
    // One line per component, in the order runtimeComponents gives them.
    ASSERT_EQ(lines.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(names[i] + " : ")) << lines[i].toStdString();
    // Qt's widgets, loaded here, with the version Qt tells: the minor number in two digits.
    const QVersionNumber qt = QVersionNumber::fromString(QString::fromLatin1(qVersion()));
    // Qt 6.5.3, for example, must show as "libQt6Widgets.so.6 : 6.05.3".
    const QString widgets = QString::asprintf("libQt6Widgets.so.6 : %d.%02d.%d", qt.majorVersion(),
                                              qt.minorVersion(), qt.microVersion());
    EXPECT_TRUE(lines.contains(widgets)) << text.toStdString();
    // The C++ run-time's file is version 6.0.n: 0 shows as 00.
    EXPECT_EQ(
        lines.filter(QRegularExpression(QStringLiteral("^libstdc\\+\\+\\.so\\.6 : 6\\.00\\.[0-9]+$"))).size(),
        1)
        << text.toStdString();
    // The kError text marks a component that could not be found.
    EXPECT_FALSE(text.contains(QString::fromUtf8(runtimeversions::kError)))
        << "every component is installed here: " << text.toStdString();
}

// The order of the rows matters: stopping after running, then starting again, checks that the
// label is worked out afresh each time the page shows.
TEST_F(AboutTabTest, TheMixerLabelSaysWhetherTheSoundServerAnswersWhenThePageShows) {
    const struct {
        const char* name;
        bool server;
        const char* label;
    } rows[] = {{"server running", true, "利用可能です"},
                {"server stopped since", false, "利用できません"},
                {"server back", true, "利用可能です"}};
    for (const auto& r : rows) {
        if (r.server) {
            // The server is only started when it is not already running and answering.
            if (!s_server->running() || !pulse::answers()) {
                ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
            }
        } else {
            s_server->stop();
        }
        AboutTab* a = openAbout(nullptr);
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->Label17()->text(), QString::fromUtf8(r.label)) << r.name;
        // The mixerAvailable flag must follow the label.
        EXPECT_EQ(mixerAvailable, r.server) << r.name;
        static_cast<settingForm*>(a->window())->Command5_Click();
    }
    // The server is left stopped for whatever runs next.
    s_server->stop();
}

// What a record's one argument names: a path, or a file: address of one, as a canonical path; any
// other address as it is.
QString opened(const sandbox::Record& r) {
    // A call with other than one argument shows as its count, so a mismatch stays readable in the
    // failure message.
    if (r.args.size() != 1)
        return QStringLiteral("<%1 arguments>").arg(r.args.size());
    const QUrl url(r.args[0]);
    // Addresses that are not local files, such as mailto:, are compared as they are.
    if (!url.isLocalFile() && !r.args[0].startsWith(u'/'))
        return r.args[0];
    // The canonical path resolves links and "..", so it compares with the rows' canonical paths. A
    // path that does not exist gives an empty string.
    return QFileInfo(url.isLocalFile() ? url.toLocalFile() : r.args[0]).canonicalFilePath();
}

TEST_F(AboutTabTest, ALinkOpensItsAddressAndClosesTheDialogWritingWhat閉じるWrites) {
    // The delay starts at 300 in the file and in AppConfig.
    writeIni("[Setting]\ncloseLimitTime=300\n");
    appconfig::readGeneral(AppConfig);
    vopaki w;
    w.load();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString home = pages::homePage(folder);
    ASSERT_TRUE(QFileInfo::exists(home)) << "the guide lies beside the tests";
    const struct {
        const char* name;
        int row;
        QString set;      // a row shown instead of the built-in ones; empty: the built-in row
        QString recorded; // what the desktop's handler is asked to open; empty: nothing opens
    } rows[] = {
        {"home page", 1, {}, QFileInfo(home).canonicalFilePath()},
        {"skin files: the program's folder", 2, {}, QFileInfo(folder).canonicalFilePath()},
        {"mail", 3, QStringLiteral("mailto:dock@example.org"), QStringLiteral("mailto:dock@example.org")},
        {"an address that opens nothing", 0, QStringLiteral("/nonexistent-vopaki/index.html"), {}},
    };
    // Each row steps the general page's slider once, so the expected delay grows by 100 per row:
    // 400, 500, 600 and 700.
    int delay = 300;
    for (const auto& r : rows) {
        sandbox::clearRecords();
        AboutTab* a = openAbout(&w);
        ASSERT_NE(a, nullptr) << r.name;
        // The QPointer turns null when the dialog is deleted, which the wait below relies on.
        QPointer<settingForm> d(static_cast<settingForm*>(a->window()));
        // A change on the general page, which only closing writes.
        static_cast<GeneralTab*>(d->tab(settingForm::General))
            ->HScroll1(0)
            ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        delay += 100;
        if (!r.set.isEmpty())
            a->showLinks({{r.row, QStringLiteral("title"), r.set}});
        QLabel* link = a->Label14(r.row);
        ASSERT_TRUE(link->isVisible()) << r.name;
        if (r.set.isEmpty()) {
            EXPECT_FALSE(link->text().isEmpty()) << r.name;
        }
        // Links show in pure blue.
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << r.name;

        // Hovering underlines the link; leaving it puts the underline out of sight. (The pointer's
        // crossings are sent as the window system sends them: the offscreen platform has no pointer.)
        const QPointF centre = QRectF(link->rect()).center();
        // The crossing carries the label centre's local, window and global positions.
        QEnterEvent enter(centre, link->mapTo(link->window(), centre), link->mapToGlobal(centre));
        QApplication::sendEvent(link, &enter);
        // The underline lies along the link's bottom edge, as wide as the link and 1 pixel high.
        EXPECT_EQ(a->Line1()->geometry(), QRect(link->x(), link->geometry().bottom(), link->width(), 1))
            << r.name;
        EXPECT_TRUE(a->Line1()->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        // The underline is put out of sight by moving it to (-200, -200), not by hiding it.
        EXPECT_EQ(a->Line1()->pos(), QPoint(-200, -200)) << r.name;

        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        if (r.recorded.isEmpty()) {
            // Waits 500 ms for a record that must not come: the missing path opens nothing, yet
            // the dialog still closes and writes.
            EXPECT_TRUE(sandbox::waitForRecords(1, 500).isEmpty()) << r.name;
        } else {
            const auto records = sandbox::waitForRecords(1);
            ASSERT_EQ(records.size(), 1) << r.name;
            EXPECT_EQ(opened(records[0]), r.recorded) << r.name;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); })) << r.name;
        EXPECT_EQ(openSettingDialog(), nullptr) << r.name;
        EXPECT_TRUE(w.isVisible()) << r.name;
        // The slider change reaches both the file and AppConfig after the link closes the dialog.
        EXPECT_EQ(getIniString("Setting", "closeLimitTime", {}), QString::number(delay)) << r.name;
        EXPECT_EQ(AppConfig.closeLimitTime, delay) << r.name;
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AboutTabTest, RowsWithoutAnAddressLeaveNoGap) {
    AboutTab* a = openAbout(nullptr);
    ASSERT_NE(a, nullptr);
    // Only rows 0 and 3 are given; rows 1 and 2 have no address.
    a->showLinks({{0, QStringLiteral("vd.example.org"), QStringLiteral("https://vd.example.org/")},
                  {3, QStringLiteral("mail to A"), QStringLiteral("mailto:a@example.org")}});
    EXPECT_TRUE(a->Label14(0)->isVisible());
    EXPECT_FALSE(a->Label14(1)->isVisible());
    EXPECT_FALSE(a->Label14(2)->isVisible());
    EXPECT_TRUE(a->Label14(3)->isVisible());
    // The mail row comes up under the first; its title is the second label of the pair.
    EXPECT_EQ(a->Label14(0)->y(), 600 / 15);
    EXPECT_EQ(a->Label14(3)->y(), 840 / 15);
    // Row 3's title takes the second title label, Label19(2), at its link's height, and Label19(3)
    // stays hidden.
    EXPECT_EQ(a->Label19(2)->text(), "mail to A");
    EXPECT_EQ(a->Label19(2)->y(), 840 / 15);
    EXPECT_FALSE(a->Label19(3)->isVisible());
    EXPECT_EQ(a->Label14(3)->text(), "mailto:a@example.org");
}

} // namespace
