/*
 * Tests the startup helpers: how versions are packed into one number, which window opens first,
 * what a first start writes to the settings file, how damaged settings are handled, and the
 * per-user, per-display single-instance lock. The settings cases use SettingsFixture: they call
 * loadStartupState and then finishStartup, and read the raw INI bytes back.
 */
#include "app/Startup.h"
#include "SettingsFixture.h"
#include "app/InstanceLock.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(VersionStamp, MajorMinorRevision) {
    // Each expected value is major × 100000 + minor × 10000 + revision; for example, 2, 3, 45
    // gives 230045.
    EXPECT_EQ(versionStamp(1, 0, 1098), 101098);
    EXPECT_EQ(versionStamp(2, 3, 45), 230045);
    EXPECT_EQ(versionStamp(0, 0, 0), 0);
}

TEST(FirstWindowChoice, WelcomeThenSplashThenLauncher) {
    // A first start opens Welcome whatever ifopenlogo holds. After that, any nonzero ifopenlogo,
    // including -1, opens Splash, and only 0 opens Launcher.
    EXPECT_EQ(chooseFirstWindow(true, 0), FirstWindow::Welcome);
    EXPECT_EQ(chooseFirstWindow(true, 1), FirstWindow::Welcome);
    EXPECT_EQ(chooseFirstWindow(false, 1), FirstWindow::Splash);
    EXPECT_EQ(chooseFirstWindow(false, -1), FirstWindow::Splash);
    EXPECT_EQ(chooseFirstWindow(false, 0), FirstWindow::Launcher);
}

class StartupTest : public SettingsFixture {};

TEST_F(StartupTest, FirstStartWritesVersionAndFirstStartupAndWelcomesOnce) {
    loadStartupState();
    finishStartup();
    const QByteArray written = iniBytes();
    // On an empty settings file, the Version section must come first, followed by firststartup=0
    // under Setting.
    EXPECT_TRUE(written.startsWith("[Version]\nVersion=" +
                                   QByteArray::number(versionStamp(VOPAKI_VERSION_MAJOR, VOPAKI_VERSION_MINOR,
                                                                   VOPAKI_VERSION_REVISION)) +
                                   "\n[Setting]\nfirststartup=0\n"))
        << written.toStdString();
    // AppConfig still holds the firstStartup value that was loaded, so this run opens Welcome.
    EXPECT_EQ(chooseFirstWindow(AppConfig.firstStartup, AppConfig.ifopenlogo), FirstWindow::Welcome);

    // The second run sees firststartup=0 from the file and the splash turned off, so it opens
    // Launcher.
    ASSERT_TRUE(putIniString("Setting", "ifopenlogo", QString("0")));
    loadStartupState();
    finishStartup();
    EXPECT_EQ(chooseFirstWindow(AppConfig.firstStartup, AppConfig.ifopenlogo), FirstWindow::Launcher);
    // After startup, the search engine list is filled and its fourth entry is google.
    EXPECT_EQ(searchEngines[3].name, "google");
}

TEST_F(StartupTest, DamagedSettingsStartWithDefaults) {
    static const char damaged[] =
        "\x00\xff\xfe\n[Setting]\r\nmaxicon=-5\r\nTop=99999999\r\ncloseLimitTime\r\n";
    // Subtracting one from sizeof drops only the closing NUL, so the leading NUL byte stays in the
    // data.
    writeIni(QByteArray(damaged, sizeof damaged - 1));
    loadStartupState();
    finishStartup();
    // A negative maxicon falls back to 14, and a closeLimitTime key with no value falls back to 0.
    EXPECT_EQ(AppConfig.maxicon, 14);
    EXPECT_EQ(AppConfig.closeLimitTime, 0);
    // The damaged lines stay in the file byte for byte; startup does not rewrite them.
    EXPECT_TRUE(iniBytes().contains("maxicon=-5\r\n"));
    EXPECT_TRUE(iniBytes().contains("closeLimitTime\r\n"));
}

TEST(InstanceLockPath, PerUserAndDisplay) {
    // The screen number after the dot does not matter, so ":0" and ":0.0" share one lock.
    // Different displays or user ids get different files.
    EXPECT_EQ(InstanceLock::lockFilePathFor("/run/user/1000", 1000, ":0"),
              InstanceLock::lockFilePathFor("/run/user/1000", 1000, ":0.0"));
    EXPECT_NE(InstanceLock::lockFilePathFor("/run/user/1000", 1000, ":0"),
              InstanceLock::lockFilePathFor("/run/user/1000", 1000, ":1"));
    EXPECT_NE(InstanceLock::lockFilePathFor("/tmp", 1000, ":0"),
              InstanceLock::lockFilePathFor("/tmp", 1001, ":0"));
    // Slashes and ".." in the display name do not move the file out of the given directory. An
    // empty display name gives a "-none.lock" file.
    const QString odd = InstanceLock::lockFilePathFor("/tmp", 5, "host/../x:1.0");
    EXPECT_EQ(QFileInfo(odd).path(), "/tmp");
    EXPECT_TRUE(InstanceLock::lockFilePathFor("/tmp", 5, "").endsWith("-none.lock"));
}

TEST(InstanceLockTest, SecondInstanceIsRefusedAndAStaleLockIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.lock");
    {
        InstanceLock first(path);
        ASSERT_TRUE(first.tryAcquire());
        InstanceLock second(path);
        // Within one process, a second holder of the same path is refused while the first still
        // holds it.
        EXPECT_FALSE(second.tryAcquire());
    }
    // A process that took the lock and died without letting it go.
    const pid_t child = ::fork();
    // The child takes the lock and leaves through _exit, which skips destructors, so the lock is
    // never released.
    if (child == 0) {
        InstanceLock crashed(path);
        ::_exit(crashed.tryAcquire() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The file left behind must not block the next process, because its owner no longer runs.
    ASSERT_TRUE(QFileInfo::exists(path));
    InstanceLock next(path);
    EXPECT_TRUE(next.tryAcquire());
}

} // namespace
