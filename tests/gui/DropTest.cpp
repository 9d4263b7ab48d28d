/*
 * Tests the dock window's drag and drop by sending enter, move and drop events straight to a
 * vopaki built in SetUp, with the file lists a file manager would offer. Each test sets up slots
 * in the shared appItems array through setSlot, drops on the centre of a slot's cell and then
 * checks appItems, the ini file, the files on disk, the recorder's records and the message boxes
 * caught by the test answerer. SetUp installs the answerer and the cursor functions before the
 * window loads, and TearDown destroys the window before taking the answerer away. Every drop is
 * waited out through dropHolds, so each check sees a finished drop.
 */
#include "FormHelpers.h"
#include "Sandbox.h"
#include "TestFiles.h"
#include "dialogs/MessageBox.h"
#include "window/Grid.h"
#include "window/vopaki.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drops go through the window's real drag and drop handlers, with the data a file manager offers.
class DropTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Records left by an earlier test would otherwise be counted by waitForRecords and
        // records() here.
        sandbox::clearRecords();
        // Every box is kept in `shown` and answered with `answer`, which a test may change between
        // drops to take the other branch of a question.
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return answer;
        });
        AppConfig.maxicon = 28;
        AppConfig.lastScrollRow = 7;
        AppConfig.closeLimitTime = 100;
        w = std::make_unique<vopaki>();
        // The window reads and moves the pointer only through these, so the pointer stays at the
        // fake (500, 500) unless the window moves it. That is far from the window, which is why
        // only a drag can keep it open.
        w->setCursorFunctions([this] { return cursor; }, [this](QPoint p) { cursor = p; });
        w->load();
        // Every file a test writes goes under this folder inside the fixture's temporary folder.
        work = dir.filePath("work");
        QDir().mkpath(work);
    }
    void TearDown() override {
        // The window goes first, so anything it shows while being destroyed still reaches the test
        // answerer instead of a real modal box.
        w.reset();
        msgbox::setTestAnswerer({});
        FormFixture::TearDown();
    }

    // Slots are numbered from 1, two to a row. Slot 1 gives c 0, r 0 and (20, 20). Slot 4 gives c
    // 1, r 1 and (54, 54).
    static QPointF cellCentre(int pageSlot) {
        const int c = (pageSlot - 1) % 2, r = (pageSlot - 1) / 2;
        return QPointF(4 + 34 * c + 16, 4 + 34 * r + 16);
    }
    std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
        // Each path becomes a file URL, which setUrls offers as the address list.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
    // Enter, a move and the drop at the point, as a drag from another program brings them.
    void dropAt(QPointF pos, const QMimeData* data) {
        // Copy and move are both offered, as a file manager offers them, so the window's choice of
        // action can be checked.
        QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::NoButton,
                              Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        QDragMoveEvent move(pos.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w.get(), &move);
        QDropEvent dropped(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &dropped);
        // The event lives only in this call, so what the window decided is kept for the test to
        // check.
        lastDropAction = dropped.dropAction();
        lastDropAccepted = dropped.isAccepted();
        // The window may still be busy with a drop after the event returns. Waiting until it lets
        // go means the checks see the result; on a timeout the failure is recorded and the test
        // goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->dropHolds(); }));
    }
    void dropFilesOn(int slot, const QStringList& paths) {
        auto data = filesData(paths);
        dropAt(cellCentre(slot), data.get());
    }
    // The name may contain a folder part, as in box/same.txt, which puts the file in a subfolder
    // of the work folder.
    QString writeFile(const QString& name, const QByteArray& bytes = "x\n") {
        const QString path = QDir(work).filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QString writeProgram(const QString& name) {
        const QString path = writeFile(name, "#!/bin/sh\nexit 0\n");
        // A shell script that exits at once, with the owner's execute permission added so it
        // counts as a program.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }
    // Only the in-memory slot is set; nothing goes to the ini, so the ini checks below see only
    // what the drop saved.
    void setSlot(int n, int32_t kind, const QString& path, const QString& tip = QStringLiteral("tip")) {
        appItems[n].appFlag = kind;
        appItems[n].appPath = path;
        appItems[n].appToolTip = tip;
    }
    QString ini(int slot, const char* key) {
        return getIniString(itemSection(slot), QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    std::unique_ptr<vopaki> w;
    QPoint cursor{500, 500};
    QString work;
    QList<msgbox::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Qt::DropAction lastDropAction = Qt::IgnoreAction;
    bool lastDropAccepted = false;
};

TEST_F(DropTest, DragOverTheParkedWindowSlidesItOutAndMarksTheSlotUnderThePointer) {
    setSlot(3, kindFolder, work, QStringLiteral("作業 フォルダ"));
    ASSERT_FALSE(w->windowOpen());
    auto data = filesData({writeFile("a.txt")});
    // The enter arrives at the window's left edge while it is parked, and this alone slides it
    // out.
    QDragEnterEvent enter(QPoint(1, 100), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::NoButton,
                          Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_TRUE(w->windowOpen());
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the source must not delete what it offered";

    QDragMoveEvent over(cellCentre(3).toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w.get(), &over);
    EXPECT_TRUE(over.isAccepted());
    // The frame at index 1 marks the slot under the pointer and sits at the frame rectangle of
    // slot 3's cell; the frame at index 0 stays hidden.
    EXPECT_TRUE(w->dragFrame(1)->isVisible());
    EXPECT_EQ(w->dragFrame(1)->pos(), grid::frameRect(grid::cellOf(3, 0)).topLeft());
    EXPECT_FALSE(w->dragFrame(0)->isVisible());
    EXPECT_EQ(w->Label2()->text(), "作業 フォルダ");

    // The pointer far away: the drag holds the window out.
    for (int i = 0; i < 10; ++i)
        w->timerTick();
    EXPECT_TRUE(w->windowOpen());

    // (150, 20) lies beside the grid, so no slot is under the pointer and both frames go away.
    QDragMoveEvent off(QPoint(150, 20), Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &off);
    EXPECT_FALSE(w->dragFrame(0)->isVisible());
    EXPECT_FALSE(w->dragFrame(1)->isVisible());

    QDragMoveEvent back(cellCentre(3).toPoint(), Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &back);
    EXPECT_TRUE(w->dragFrame(1)->isVisible());
    // Leaving without a drop: nothing marked, nothing done, and the window may hide again.
    QDragLeaveEvent leave;
    QApplication::sendEvent(w.get(), &leave);
    EXPECT_FALSE(w->dragFrame(1)->isVisible());
    EXPECT_FALSE(w->dropHolds());
    for (int i = 0; i < 10; ++i)
        w->timerTick();
    // After the leave, ten ticks with the pointer far away are enough to park the window again,
    // and the dragged file is untouched.
    EXPECT_FALSE(w->windowOpen());
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("a.txt")));
}

TEST_F(DropTest, DataWithoutFilesIsRefusedAndDoesNothing) {
    // Plain text without addresses is refused at the enter itself, so no drop follows.
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    QDragEnterEvent enter(cellCentre(1).toPoint(), Qt::CopyAction, &text, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(w->dropHolds());

    QMimeData remote;
    // Addresses of other schemes reach the drop but are refused. Slot 1 stays empty and the ini is
    // never written.
    remote.setUrls({QUrl("https://example.org/tool"), QUrl("sftp://host/bin/tool")});
    dropAt(cellCentre(1), &remote);
    EXPECT_FALSE(lastDropAccepted);
    EXPECT_EQ(appItems[1].appFlag, kindEmpty);
    EXPECT_TRUE(iniBytes().isEmpty());
}

TEST_F(DropTest, AProgramOnAnEmptySlotRegistersItself) {
    const QString program = writeProgram("my tool.sh");
    // Starting from 0 shows that the drop itself moves currentSlot to the slot it landed on.
    currentSlot = 0;
    dropFilesOn(4, {program});
    EXPECT_EQ(currentSlot, 4);
    const AppItem& item = appItems[4];
    EXPECT_EQ(item.appFlag, kindApplication);
    EXPECT_EQ(item.appPath, program);
    // The tooltip is the file's base name without its suffix: "my tool.sh" gives "my tool". The
    // default folder is the program's folder with a trailing slash.
    EXPECT_EQ(item.appToolTip, "my tool");
    EXPECT_EQ(item.appDefaultFolder, work + '/');
    EXPECT_FALSE(item.appIconHandle.image().isNull()) << "the slot shows an icon";
    // Saved at once, every key.
    EXPECT_EQ(ini(4, "appPath"), program);
    EXPECT_EQ(ini(4, "appFlag"), "1");
    EXPECT_EQ(ini(4, "appiconFlag"), "1");
    EXPECT_EQ(ini(4, "appiconNum"), "0");
    EXPECT_EQ(ini(4, "appToolTip"), "my tool");
    EXPECT_EQ(ini(4, "appDefaultFolder"), work + '/');
    EXPECT_EQ(ini(4, "appIconPath"), item.appIconPath);
    EXPECT_EQ(ini(4, "appCmdLineOption"), "");
    // The icon is on the face.
    const QImage& face = w->face();
    // The face shows the icon: the centre of slot 4's icon rectangle has the same colour as pixel
    // (16, 16) of the icon image.
    EXPECT_EQ(face.pixel(grid::iconRect(grid::cellOf(4, 0)).center()),
              item.appIconHandle.image().pixel(16, 16));
}

TEST_F(DropTest, AShortcutOnAnEmptySlotRegistersItsTarget) {
    const QString program = writeProgram("エディタ.bin");
    // The Exec line quotes the program and adds arguments. The Path key gives the working folder.
    const QString withFolder = writeFile(
        "with folder.desktop",
        QStringLiteral("[Desktop Entry]\nType=Application\nName=E\nExec=\"%1\" --new %F\nPath=/srv/data\n")
            .arg(program)
            .toUtf8());
    dropFilesOn(1, {withFolder});
    EXPECT_EQ(appItems[1].appPath, program);
    EXPECT_EQ(appItems[1].appToolTip, "エディタ");
    // The Path value is taken as written, with no trailing slash added, and the tooltip comes from
    // the target program's name, not the entry's Name.
    EXPECT_EQ(appItems[1].appDefaultFolder, "/srv/data");
    EXPECT_EQ(appItems[1].appCmdLineOption, "") << "the shortcut's arguments are not taken over";
    EXPECT_EQ(ini(1, "appPath"), program);

    // A bare program name is found on PATH; no working folder gives the target's folder.
    const QString byName =
        writeFile("by name.desktop", "[Desktop Entry]\nType=Application\nName=R\nExec=vopaki-recorder %u\n");
    dropFilesOn(2, {byName});
    EXPECT_EQ(appItems[2].appPath, sandbox::binDir() + "/vopaki-recorder");
    // With no Path key, the default folder is the target's own folder with a trailing slash, as
    // for a program dropped directly.
    EXPECT_EQ(appItems[2].appDefaultFolder, sandbox::binDir() + '/');
    EXPECT_EQ(appItems[2].appFlag, kindApplication);
}

TEST_F(DropTest, WhatCannotBeRegisteredLeavesTheSlotEmpty) {
    const QString fifo = QDir(work).filePath("pipe.desktop");
    // A read from a FIFO with no writer blocks. So this case also shows that the drop finishes
    // rather than waiting on it, which the dropHolds wait would otherwise time out on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0700), 0);
    const QString plainFifo = QDir(work).filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(plainFifo).constData(), 0700), 0);
    const QString gone = writeProgram("gone");
    // The address now names nothing, as when a file is removed between the drag and the drop.
    QFile::remove(gone); // deleted while it was dragged
    // A shell link header whose item list and link info claim far more bytes than follow.
    QByteArray lying(76, '\0');
    lying[0] = 0x4c;
    const char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, char(0xc0), 0, 0, 0, 0, 0, 0, 0x46};
    lying.replace(4, 16, QByteArray(clsid, 16));
    lying[20] = 0x03; // HasLinkTargetIDList, HasLinkInfo
    lying += QByteArray("\xff\xff", 2) + QByteArray(20, 'A');
    const QString folder = QDir(work).filePath("a folder");
    QDir().mkpath(folder);
    // The Exec line names a folder, not a program.
    const QString toFolder = writeFile(
        "folder.desktop",
        QStringLiteral("[Desktop Entry]\nType=Application\nName=F\nExec=%1\n").arg(folder).toUtf8());
    // Written without the execute bits, unlike writeProgram.
    const QString notExecutable = writeFile("script.sh", "#!/bin/sh\n");
    // A program beside the launcher's working folder, named relatively: never looked up from there.
    writeProgram("relprog");
    const QString previousFolder = QDir::currentPath();
    // With the work folder as the current folder, "./relprog" in an Exec line would name a real
    // program if it were resolved from there.
    ASSERT_TRUE(QDir::setCurrent(work));

    const struct {
        const char* name;
        QStringList files;
    } cases[] = {
        {"a text document", {writeFile("notes.txt")}},
        {"two programs", {writeProgram("one"), writeProgram("two")}},
        {"a desktop entry without Exec",
         {writeFile("noexec.desktop", "[Desktop Entry]\nType=Application\nName=N\n")}},
        {"a desktop entry naming a missing program",
         {writeFile("missing.desktop", "[Desktop Entry]\nExec=/no/such/prog\n")}},
        {"a desktop entry naming a folder", {toFolder}},
        {"a shortcut that lies about its lengths", {writeFile("lying.lnk", lying)}},
        {"a FIFO named like a desktop entry", {fifo}},
        {"a FIFO", {plainFifo}},
        {"a device", {QStringLiteral("/dev/null")}},
        {"a folder", {folder}},
        {"a file deleted while dragged", {gone}},
        {"a script without the execute permission", {notExecutable}},
        {"a desktop entry naming a program relatively",
         {writeFile("relative.desktop", "[Desktop Entry]\nType=Application\nName=R\nExec=./relprog\n")}},
    };
    // All cases use slot 5. Since none may register, each one starts from an empty slot, and the
    // ini must never gain the slot's appFlag key.
    for (const auto& c : cases) {
        dropFilesOn(5, c.files);
        EXPECT_EQ(appItems[5].appFlag, kindEmpty) << c.name;
        EXPECT_EQ(ini(5, "appFlag"), "<none>") << c.name;
    }
    QDir::setCurrent(previousFolder);
    // Silence is part of the rule: a refused registration leaves the slot empty without a message
    // box.
    EXPECT_TRUE(shown.isEmpty()) << "nothing is reported";
}

TEST_F(DropTest, FilesOnAnApplicationSlotStartItsProgramOncePerFileInOrder) {
    setSlot(6, kindApplication, sandbox::recorderPath());
    appItems[6].appDefaultFolder = work;
    // The option is set so the test can show it is not passed: each record must hold only the
    // dropped file.
    appItems[6].appCmdLineOption = QStringLiteral("--not-used");
    const QStringList files{writeFile("one file.txt"), writeFile("二つ目 の.txt"), writeFile("three")};
    dropFilesOn(6, files);
    // The recorder writes one record per run, with its arguments and its working folder.
    const auto records = sandbox::waitForRecords(3);
    ASSERT_EQ(records.size(), 3);
    QStringList got;
    for (const auto& r : records) {
        ASSERT_EQ(r.args.size(), 1);
        got << r.args[0];
        // Both sides are made canonical, so a temporary folder reached through a symbolic link
        // still compares equal to the slot's default folder.
        EXPECT_EQ(QDir(r.cwd).canonicalPath(), QDir(work).canonicalPath());
    }
    // Started one after the other; their records may finish in any order.
    std::sort(got.begin(), got.end());
    QStringList expected = files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DropTest, AMissingProgramIsReportedOncePerFile) {
    setSlot(6, kindApplication, dir.filePath("gone/program"));
    dropFilesOn(6, {writeFile("a"), writeFile("b")});
    // One warning per dropped file, and the dropped file is neither moved nor deleted.
    ASSERT_EQ(shown.size(), 2);
    for (const auto& s : shown) {
        EXPECT_EQ(s.title, "警告");
        EXPECT_EQ(s.text, "設定が無効です。登録し直してください");
        EXPECT_EQ(s.icon, QMessageBox::Critical);
    }
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("a")));
}

TEST_F(DropTest, FolderSlotCopiesOrMovesByTheMode) {
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    setSlot(7, kindFolder, dest);
    const struct {
        const char* name;
        int32_t mode;
        bool copied, sourceStays;
    } cases[] = {{"copy", 0, true, true}, {"move", 1, true, false}, {"nothing", 2, false, true}};
    for (const auto& c : cases) {
        AppConfig.folderdropfilemode = c.mode;
        // Each case has its own file name, so a copy left by an earlier case cannot be mistaken
        // for this case's result.
        const QString name = QStringLiteral("%1 ファイル.txt").arg(c.name);
        const QString source = writeFile(name, "data\n");
        dropFilesOn(7, {source});
        EXPECT_EQ(QFile::exists(dest + '/' + name), c.copied) << c.name;
        EXPECT_EQ(QFile::exists(source), c.sourceStays) << c.name;
        if (c.copied) {
            EXPECT_EQ(readBytes(dest + '/' + name), "data\n") << c.name;
        }
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DropTest, AbsentModeMovesAndNothingIsLostOnItself) {
    writeIni("[Setting]\nfirststartup=0\n");
    AppConfigRecord read;
    // The ini has no folderdropfilemode key, so this reads the default, which must be 1, a move.
    appconfig::readGeneral(read);
    AppConfig.folderdropfilemode = read.folderdropfilemode;
    ASSERT_EQ(AppConfig.folderdropfilemode, 1);
    setSlot(8, kindFolder, work);
    // A file of the folder itself, and the folder into itself and into one of its own folders.
    const QString own = writeFile("own.txt", "keep\n");
    const QString sub = QDir(work).filePath("sub");
    QDir().mkpath(sub);
    writeBytes(sub + "/inner.txt", "inner\n");
    // Moving a file of the work folder onto the work folder: it is both source and destination,
    // and its content must survive.
    dropFilesOn(8, {own});
    EXPECT_EQ(readBytes(own), "keep\n");
    EXPECT_TRUE(shown.isEmpty()) << "moving a file onto itself is left alone";

    setSlot(9, kindFolder, sub);
    // The work folder holds sub, so the move would put work inside itself. It is refused with one
    // warning, and nothing inside is touched.
    dropFilesOn(9, {work});
    EXPECT_EQ(readBytes(sub + "/inner.txt"), "inner\n");
    EXPECT_EQ(readBytes(own), "keep\n");
    ASSERT_EQ(shown.size(), 1) << "a folder moved below itself is refused with a message";
    EXPECT_EQ(shown[0].title, "警告");
}

TEST_F(DropTest, TrashSlotsDeleteThroughTheTrashOrAfterAQuestion) {
    // The sandbox home's trash folder, where files sent to the trash are expected to appear under
    // their own names.
    const QString trash = sandbox::root() + "/home/.local/share/Trash/files/";
    setSlot(10, kindRecycleBin, QString());
    const QString binned = writeFile("ゴミ 箱へ.txt");
    // The trash slot asks nothing: `shown` is still empty when the next part asserts exactly one
    // box.
    dropFilesOn(10, {binned});
    EXPECT_FALSE(QFile::exists(binned));
    EXPECT_TRUE(QFile::exists(trash + "ゴミ 箱へ.txt"));

    setSlot(11, kindDeleteForever, QString());
    const QString kept = writeFile("kept.txt");
    answer = QMessageBox::No;
    // Answering No leaves the file. The later Yes deletes it for good, and no copy is left in the
    // trash.
    dropFilesOn(11, {kept});
    EXPECT_TRUE(QFile::exists(kept));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "vopakidock - 確認");
    answer = QMessageBox::Yes;
    dropFilesOn(11, {kept});
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(trash + "kept.txt"));
}

TEST_F(DropTest, KindsThatTakeNoDropsAndPlacesOffTheGridDoNothing) {
    const QString file = writeFile("f.txt");
    setSlot(12, kindFile, file);
    setSlot(13, kindVolumeUp, QString());
    setSlot(14, kindVolumeDown, QString());
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    setSlot(1, kindFolder, dest);
    for (int slot : {12, 13, 14})
        dropFilesOn(slot, {file});
    // Drops on slots that take no files still move currentSlot, so the last one leaves it at 14.
    EXPECT_EQ(currentSlot, 14) << "a drop sets currentSlot, whatever the kind";
    auto data = filesData({file});
    currentSlot = 3;
    // Neither point is over any cell, so even folder slot 1 gets nothing and currentSlot keeps the
    // 3 set just above.
    dropAt(QPointF(150, 20), data.get()); // beside the grid
    dropAt(QPointF(20, 300), data.get()); // below it
    EXPECT_EQ(currentSlot, 3);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QDir(dest).isEmpty());
    EXPECT_TRUE(sandbox::records().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DropTest, TenThousandFilesMoveIntoAFolderSlotWithoutLoss) {
    const QString src = dir.filePath("many");
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    QStringList files;
    // Each file holds its own number, so the check on f9999 shows that the contents arrived with
    // the right names.
    for (int i = 0; i < 10000; ++i) {
        files << QStringLiteral("%1/f%2").arg(src).arg(i);
        writeBytes(files.last(), QByteArray::number(i));
    }
    // More than one file on an empty slot registers nothing.
    dropFilesOn(2, files); // an empty slot: not a registration
    EXPECT_EQ(appItems[2].appFlag, kindEmpty);
    setSlot(3, kindFolder, dest);
    AppConfig.folderdropfilemode = 1;
    dropFilesOn(3, files);
    EXPECT_EQ(QDir(dest).entryList(QDir::Files).size(), 10000);
    EXPECT_EQ(readBytes(dest + "/f9999"), "9999");
    EXPECT_TRUE(QDir(src).isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

// An address list holding one address that names no file of this computer exactly as it stands: the
// whole drop is refused with a message, on every slot that would act on it, and nothing is touched.
TEST_F(DropTest, AnAddressThatIsNoPathHereRefusesTheWholeDrop) {
    const QString harmless = writeFile("harmless.txt", "h\n");
    const QString victim = writeFile("victim/important.txt", "v\n");
    // This name with U+FFFD is what a lossy decoding of the 0xff name below turns into. It must
    // stay untouched, so a wrong decoding cannot act on it.
    writeFile("bad\uFFFDname.txt", "the look-alike\n");
    const QByteArray bad = QFile::encodeName(QDir(work).filePath("bad")) + "\xff"
                                                                           "name.txt";
    // A name with a raw 0xff byte cannot be made through QString, so it is created with open.
    // close returns 0 only if open gave a real descriptor.
    ASSERT_EQ(::close(::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600)), 0);
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));

    // Inside this test the local `w` hides the window member; dropAt is a fixture method and still
    // uses the member.
    const QByteArray w = QUrl::fromLocalFile(work).toEncoded();
    const struct {
        const char* name;
        QByteArray list;
        QString shownAddress;
    } lists[] = {
        {"a NUL inside one address", w + "/harmless.txt%00" + QUrl::fromLocalFile(victim).toEncoded().mid(7),
         QString::fromUtf8(w + "/harmless.txt%00")},
        {"a relative address beside a good one",
         QUrl::fromLocalFile(harmless).toEncoded() + "\r\nfile:harmless.txt", "file:harmless.txt"},
        {"another host", "file://elsewhere" + QUrl::fromLocalFile(harmless).toEncoded().mid(7),
         "file://elsewhere"},
        {"a name that is not UTF-8", w + "/bad%FFname.txt", "bad%FFname.txt"},
    };
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    setSlot(3, kindApplication, sandbox::recorderPath());
    setSlot(4, kindFolder, dest);
    setSlot(5, kindRecycleBin, QString());
    setSlot(6, kindDeleteForever, QString());
    setSlot(7, kindEmpty, QString());
    setSlot(8, kindVolumeUp, QString());
    answer = QMessageBox::Yes; // were anything asked, it would go ahead
    // Each list is tried on every slot that acts on files, in both folder modes, and every drop
    // must be refused with exactly one warning showing the bad address.
    for (const auto& l : lists) {
        // A slot that takes no drops says nothing, whatever the list.
        shown.clear();
        QMimeData onVolume;
        onVolume.setData(QStringLiteral("text/uri-list"), l.list + "\r\n");
        dropAt(cellCentre(8), &onVolume);
        EXPECT_TRUE(shown.isEmpty()) << l.name;
        for (const int32_t mode : {0, 1}) {
            AppConfig.folderdropfilemode = mode;
            // Slot 7 is empty, so it covers the registration path too; the check on appItems[7] at
            // the end shows that nothing was registered.
            for (const int slot : {3, 4, 5, 6, 7}) {
                SCOPED_TRACE(std::string(l.name) + ", slot " + std::to_string(slot));
                shown.clear();
                QMimeData data;
                data.setData(QStringLiteral("text/uri-list"), l.list + "\r\n");
                dropAt(cellCentre(slot), &data);
                EXPECT_FALSE(lastDropAccepted);
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown[0].title, "警告");
                EXPECT_TRUE(shown[0].text.startsWith("このコンピューターのファイルとして扱えないアドレス"));
                EXPECT_TRUE(shown[0].text.contains(l.shownAddress)) << shown[0].text.toStdString();
            }
        }
    }
    QDir::setCurrent(previousFolder);
    // Afterwards every file is as written, nothing reached the destination or the trash, and the
    // recorder never started.
    EXPECT_EQ(readBytes(harmless), "h\n");
    EXPECT_EQ(readBytes(victim), "v\n");
    EXPECT_EQ(readBytes(QDir(work).filePath("bad\uFFFDname.txt")), "the look-alike\n");
    EXPECT_EQ(::access(bad.constData(), F_OK), 0);
    ::unlink(bad.constData()); // the temporary folder's own clean-up reads names as UTF-8 too
    EXPECT_TRUE(QDir(dest).isEmpty());
    EXPECT_FALSE(QFile::exists(sandbox::root() + "/home/.local/share/Trash/files/harmless.txt"));
    EXPECT_EQ(appItems[7].appFlag, kindEmpty);
    EXPECT_TRUE(sandbox::records().isEmpty());
}

// A folder dropped on a folder slot that holds its namesake: merged, the clash asked about; what only
// the destination held stays.
TEST_F(DropTest, AFolderOnItsNamesakeIsMergedAndAFileNeverReplacesAFolder) {
    const QString dest = dir.filePath("dest");
    setSlot(4, kindFolder, dest);
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "copy" : "move");
        AppConfig.folderdropfilemode = mode;
        // Each mode starts from a fresh destination; the source files are written again, since a
        // move took them away.
        QDir(dest).removeRecursively();
        writeBytes(dest + "/box/old.txt", "old\n");
        writeBytes(dest + "/box/same.txt", "old same\n");
        writeBytes(dest + "/plain/keep.txt", "keep\n");
        const QString box = writeFile("box/same.txt", "new same\n");
        writeFile("box/new.txt", "new\n");
        const QString plain = writeFile("plain", "a file\n");
        shown.clear();
        answer = QMessageBox::Yes;
        // The folder box meets its namesake in the destination. The file plain meets a folder
        // named plain and must not replace it.
        dropFilesOn(4, {QDir(work).filePath("box"), plain});
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].title, "vopakidock - 確認");
        // The clash on same.txt is asked about first and answered Yes, so the new content replaces
        // the old. The refusal for plain comes second.
        EXPECT_TRUE(shown[0].text.contains("「same.txt」は既にあります。"));
        EXPECT_EQ(shown[1].title, "警告");
        EXPECT_TRUE(shown[1].text.contains("はフォルダーのため")) << shown[1].text.toStdString();
        EXPECT_EQ(readBytes(dest + "/box/old.txt"), "old\n");
        EXPECT_EQ(readBytes(dest + "/box/same.txt"), "new same\n");
        EXPECT_EQ(readBytes(dest + "/box/new.txt"), "new\n");
        EXPECT_EQ(readBytes(dest + "/plain/keep.txt"), "keep\n");
        EXPECT_EQ(readBytes(plain), "a file\n");
        // In copy mode the source box keeps same.txt. In move mode it is gone, while what only the
        // destination held, old.txt, stays.
        EXPECT_EQ(QFile::exists(box), mode == 0);
    }
}

} // namespace
