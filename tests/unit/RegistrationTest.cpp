/*
 * Unit tests for the registration rules: how a stored kind number is read back and which dialog
 * rows it shows, which icon a kind starts with, what text a target path fills in, and why a target
 * is refused. Before each test, the RegistrationFiles fixture creates real files in a temporary
 * folder. The later tests pass those paths to fileKindRefusal, registerRefusal, shortcutRefusal,
 * bestIcon and iconPickerStart, so each check meets an actual file, folder, FIFO or program.
 */
#include "items/Registration.h"
#include "Sandbox.h"
#include "TestFiles.h"
#include "items/AppItem.h"
#include "items/IconLoader.h"
#include "items/Module1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace registration;

// gtest calls this overload when a QString comparison fails, so the failure message shows the text
// in quotes rather than the object's bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The refusal constants are plain C strings, so they are wrapped in a QString decoded as UTF-8
// before they are compared with the std::optional<QString> that the checks return.
QString msg(const char* text) {
    return QString::fromUtf8(text);
}

TEST(Registration, OpeningKindRepairsValuesWithoutAButton) {
    // Zero is kept as zero, not repaired, and the check below shows that it has no row.
    EXPECT_EQ(openingKind(0), 0);
    for (int32_t flag = 1; flag <= 11; ++flag)
        EXPECT_EQ(openingKind(flag), flag);
    // Only a hand-edited file holds these: they open as an application, to be repaired.
    for (int32_t flag : {-1, 12, 99, INT32_MIN, INT32_MAX})
        EXPECT_EQ(openingKind(flag), kindApplication) << flag;
    // The values just outside 1..11 have no row, so a caller must test for null before reading
    // one.
    EXPECT_EQ(kindRow(0), nullptr);
    EXPECT_EQ(kindRow(12), nullptr);
}

TEST(Registration, KindsOfferedAreTheSevenThatDoSomething) {
    // Kinds 1 to 7 are offered and 8 to 11 are not, yet all eleven have a row, so a stored 8 still
    // opens.
    for (int32_t flag = 1; flag <= 11; ++flag)
        EXPECT_EQ(kindRow(flag)->offered, flag <= 7) << flag;
    // Only the kinds with a target show the target row; only the application the shortcut row.
    EXPECT_TRUE(kindRow(kindApplication)->frame3);
    for (int32_t flag = 2; flag <= 11; ++flag)
        EXPECT_FALSE(kindRow(flag)->frame3) << flag;
    EXPECT_FALSE(kindRow(kindFolder)->workingFolder);
    EXPECT_EQ(kindRow(kindFolder)->text2Enabled, std::optional<bool>(false));
}

TEST(Registration, IconPresetsByKind) {
    // The folder preset is built from the system folder and the other four from the program's own
    // folder, so the two paths are made different to tell them apart.
    const QString own = "/opt/vopaki", system = "/opt/vopaki/system";
    EXPECT_EQ(iconPreset(kindFolder, own, system), (IconChoice{"/opt/vopaki/system/shell32.dll", 4}));
    EXPECT_EQ(iconPreset(kindRecycleBin, own, system), (IconChoice{"/opt/vopaki/recycle.ICO", 0}));
    EXPECT_EQ(iconPreset(kindDeleteForever, own, system), (IconChoice{"/opt/vopaki/DEL.ICO", 0}));
    EXPECT_EQ(iconPreset(kindVolumeUp, own, system), (IconChoice{"/opt/vopaki/V_UP.ICO", 0}));
    EXPECT_EQ(iconPreset(kindVolumeDown, own, system), (IconChoice{"/opt/vopaki/V_DOWN.ICO", 0}));
    // Kinds without a preset, including the out-of-range 0 and 12, get no choice rather than a
    // default icon.
    for (int32_t flag : {0, 1, 3, 8, 9, 10, 11, 12})
        EXPECT_EQ(iconPreset(flag, own, system), std::nullopt) << flag;
}

TEST(Registration, FillFromTargetNamesTheTooltipAndWorkingFolder) {
    // The tooltip is the file name without the part from its dot on, so "gimp-2.10" gives
    // "gimp-2"; the working folder keeps its trailing slash.
    EXPECT_EQ(fillFromTarget("/usr/bin/gimp-2.10"),
              (TargetFill{"/usr/bin/gimp-2.10", "gimp-2", "/usr/bin/"}));
    EXPECT_EQ(fillFromTarget("/home/u/アプリ/エディタ.AppImage"),
              (TargetFill{"/home/u/アプリ/エディタ.AppImage", "エディタ", "/home/u/アプリ/"}));
    // A name that starts with a dot is kept whole and does not become empty.
    EXPECT_EQ(fillFromTarget("/home/u/.local/bin/.tool"),
              (TargetFill{"/home/u/.local/bin/.tool", ".tool", "/home/u/.local/bin/"}));
    // A bare name has no folder part, so the working folder comes back empty.
    EXPECT_EQ(fillFromTarget("relative"), (TargetFill{"relative", "relative", ""}));
    EXPECT_EQ(folderToolTip("/home/u/書類"), "書類");
    // The root has no last component, so its tooltip is "/" itself.
    EXPECT_EQ(folderToolTip("/"), "/");
}

// Real files of every kind the checks meet.
class RegistrationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path("notes.txt"), "text\n");
        // Windows program and shortcut extensions are written in mixed case, so the checks must
        // compare extensions without regard to case.
        writeBytes(path("Setup.EXE"), "MZ");
        writeBytes(path("run.Bat"), "@echo off\r\n");
        writeBytes(path("old.COM"), "x");
        writeBytes(path("link.LNK"), "L");
        writeBytes(path("app.desktop"), "[Desktop Entry]\nType=Application\nName=A\nExec=true\n");
        // A launcher with no Exec key, used by the icon test to reach the fallback.
        writeBytes(path("noexec.desktop"), "[Desktop Entry]\nType=Application\nName=N\n");
        writeBytes(path("script.sh"), "#!/bin/sh\necho hi\n");
        // The script is an executable only because of this permission bit, not because of its
        // extension.
        QFile::setPermissions(path("script.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(sandbox::recorderPath(), path("program"));
        // A newline in a file name must not disturb any check.
        writeBytes(path("line\nbreak.txt"), "text\n");
        writeBytes(path("locked.txt"), "secret\n");
        // With no permission bits, a process that is not root cannot read this file.
        QFile::setPermissions(path("locked.txt"), QFileDevice::Permissions());
        QDir().mkpath(path("folder"));
        // An ASSERT in SetUp ends the test before its body runs if the FIFO cannot be made.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so each
    // test starts from an empty folder.
    QTemporaryDir dir;
};

TEST_F(RegistrationFiles, FileKindRefusesProgramsAndShortcutsOfEitherSystem) {
    struct Case {
        const char* name;
        const char* refusal; // null: accepted
    };
    // Executables are refused both by extension (.EXE, .Bat, .COM in any case) and by execute
    // permission (program, script.sh); .LNK and .desktop are refused as shortcuts instead.
    const Case cases[] = {
        {"Setup.EXE", kNoExecutables}, {"run.Bat", kNoExecutables},   {"old.COM", kNoExecutables},
        {"program", kNoExecutables},   {"script.sh", kNoExecutables}, {"link.LNK", kNoShortcuts},
        {"app.desktop", kNoShortcuts}, {"notes.txt", nullptr},        {"line\nbreak.txt", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = fileKindRefusal(path(c.name));
        if (c.refusal)
            EXPECT_EQ(got, msg(c.refusal)) << c.name;
        else
            EXPECT_EQ(got, std::nullopt) << c.name;
        // Registering as a file checks the same, after the target's existence.
        EXPECT_EQ(registerRefusal(kindFile, path(c.name)), got) << c.name;
    }
}

TEST_F(RegistrationFiles, RegisterChecksByKindInOrder) {
    struct Case {
        const char* row;
        int32_t kind;
        QString target;
        const char* refusal;
    };
    // A path of 5001 characters is longer than Linux allows, and it must still come back as a
    // missing target.
    const QString longPath = "/" + QString(5000, u'a');
    // Root can read locked.txt despite its empty permissions, so in that case it is expected to
    // pass.
    const bool root = ::geteuid() == 0; // root reads any file
    // An empty target is refused as incomplete before anything else. After that, anything other
    // than a readable regular file counts as missing: a folder, a FIFO, a device or an unreadable
    // file. Windows programs and shortcuts are accepted as applications.
    const Case cases[] = {
        {"application without target", kindApplication, "", kIncomplete},
        {"application missing", kindApplication, path("gone"), kTargetMissing},
        {"application folder", kindApplication, path("folder"), kTargetMissing},
        {"application FIFO", kindApplication, path("fifo"), kTargetMissing},
        {"application device", kindApplication, "/dev/null", kTargetMissing},
        {"application 5000 characters", kindApplication, longPath, kTargetMissing},
        {"application unreadable", kindApplication, path("locked.txt"), root ? nullptr : kTargetMissing},
        {"application .exe accepted", kindApplication, path("Setup.EXE"), nullptr},
        {"application .lnk accepted", kindApplication, path("link.LNK"), nullptr},
        {"application with a line break", kindApplication, path("line\nbreak.txt"), nullptr},
        {"folder without target", kindFolder, "", kIncomplete},
        {"folder typed, not checked", kindFolder, path("not yet"), nullptr},
        {"file without target", kindFile, "", kIncomplete},
        {"missing .exe: not found first", kindFile, path("gone.exe"), kTargetMissing},
        {"file FIFO", kindFile, path("fifo"), kTargetMissing},
        {"recycle bin", kindRecycleBin, "", nullptr},
        {"volume down", kindVolumeDown, "", nullptr},
        {"pack file", kindPackFile, "", nullptr},
    };
    for (const Case& c : cases) {
        // A null refusal means the target is expected to be accepted.
        const std::optional<QString> want = c.refusal ? std::optional<QString>(msg(c.refusal)) : std::nullopt;
        EXPECT_EQ(registerRefusal(c.kind, c.target), want) << c.row;
    }
    // shortcutRefusal keeps the same order: an empty target first, then existence.
    EXPECT_EQ(shortcutRefusal(""), msg(kIncomplete));
    EXPECT_EQ(shortcutRefusal(path("gone")), msg(kTargetMissing));
    EXPECT_EQ(shortcutRefusal(path("fifo")), msg(kTargetMissing));
    EXPECT_EQ(shortcutRefusal(path("program")), std::nullopt);
}

TEST_F(RegistrationFiles, BestIconComesFromTheTargetItsProgramOrTheStockLibrary) {
    // The stock library at index 0 is the fallback whenever the target exists but gives no icon.
    const IconChoice stock{stockIconLibrary(), 0};
    EXPECT_EQ(bestIcon(kindApplication, path("program")), (IconChoice{path("program"), 0}));
    EXPECT_EQ(bestIcon(kindApplication, path("notes.txt")), stock);
    EXPECT_EQ(bestIcon(kindApplication, path("noexec.desktop")), stock); // no Exec, no Icon: the fallback
    EXPECT_EQ(registerRefusal(kindApplication, path("noexec.desktop")), std::nullopt);
    // A target that is missing or is not a regular file gives no icon at all, which is different
    // from the stock fallback.
    EXPECT_EQ(bestIcon(kindApplication, path("gone")), std::nullopt);
    EXPECT_EQ(bestIcon(kindApplication, path("fifo")), std::nullopt);
    // The private desktop opens text files with the recorder, a program with an icon.
    const QString opener = findAssociatedProgram(path("notes.txt"));
    ASSERT_NE(opener, kNone);
    EXPECT_EQ(bestIcon(kindFile, path("notes.txt")), (IconChoice{opener, 0}));
    EXPECT_EQ(bestIcon(kindFile, path("Setup.EXE")), stock); // nothing opens it
    // Folder and recycle-bin kinds take no icon from a target, even when the target is a readable
    // file.
    EXPECT_EQ(bestIcon(kindFolder, path("notes.txt")), std::nullopt);
    EXPECT_EQ(bestIcon(kindRecycleBin, path("notes.txt")), std::nullopt);
}

TEST_F(RegistrationFiles, IconPickerStartsFromTheChosenIconElseTheTarget) {
    // A default-constructed IconChoice counts as no icon chosen.
    const IconChoice none{};
    const IconChoice chosen{"/icons/x.ico", 3};
    // The target is checked before the chosen icon is returned, so an empty or missing target
    // gives nothing.
    EXPECT_EQ(iconPickerStart(kindApplication, "", chosen), std::nullopt);
    EXPECT_EQ(iconPickerStart(kindApplication, path("gone"), chosen), std::nullopt);
    EXPECT_EQ(iconPickerStart(kindApplication, path("program"), chosen), chosen);
    // With nothing chosen, the picker opens on the target itself at index 0.
    EXPECT_EQ(iconPickerStart(kindApplication, path("program"), none), (IconChoice{path("program"), 0}));
    // A folder needs no existing file; the kinds without a target never get here.
    EXPECT_EQ(iconPickerStart(kindFolder, path("folder"), chosen), chosen);
    EXPECT_EQ(iconPickerStart(kindRecycleBin, "", chosen), std::nullopt);
}

} // namespace
