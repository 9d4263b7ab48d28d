/*
 * Unit tests for skin loading, all working in a fresh temporary folder. chooseSkin turns a skin
 * name into the picture to draw, giving back the fixture's built-in image when it can't load one.
 * It also rewrites the name to "default" only when an existing file fails to decode. readSkinFile
 * reads one file and reports why it failed through a SkinFile status. listSkinFiles merges the
 * skin files of several folders into one sorted list.
 */
#include "window/Skin.h"
#include "BmpFiles.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class SkinTest : public ::testing::Test {
protected:
    // A flat grey picture of the standard skin size, so whole-image equality with it shows the
    // fallback was taken.
    SkinTest() {
        builtIn = QImage(kFaceWidth, kSkinHeight, QImage::Format_RGB32);
        builtIn.fill(qRgb(68, 68, 68));
    }
    // Each test gets its own empty folder, which QTemporaryDir deletes when the fixture is
    // destroyed.
    QTemporaryDir dir;
    QImage builtIn;
};

// Names that name no readable file fall back but are left exactly as given.
TEST_F(SkinTest, DefaultAndMissingFilesGiveTheBuiltInSkin) {
    QString name = "default";
    EXPECT_EQ(chooseSkin(name, builtIn), builtIn);
    EXPECT_EQ(name, "default");
    name = "Default"; // what the skin editor writes: not a file
    EXPECT_EQ(chooseSkin(name, builtIn), builtIn);
    EXPECT_EQ(name, "Default");
    name = dir.filePath("gone.bmp");
    EXPECT_EQ(chooseSkin(name, builtIn), builtIn);
    EXPECT_EQ(name, dir.filePath("gone.bmp"));
    name = dir.path(); // a folder is not a picture file
    EXPECT_EQ(chooseSkin(name, builtIn), builtIn);
}

// Unlike a missing file, an existing file that does not decode makes chooseSkin forget the name.
// The truncated case keeps 40 bytes, which ends inside the 54-byte bitmap header.
TEST_F(SkinTest, FilesThatAreNoPictureFallBackAndForgetTheName) {
    QImage good(180, 309, QImage::Format_RGB32);
    good.fill(Qt::blue);
    ASSERT_TRUE(good.save(dir.filePath("good.bmp")));
    QByteArray bmp = readBytes(dir.filePath("good.bmp"));

    const QList<QPair<QString, QByteArray>> bad = {
        {"text.bmp", "this is not a picture\n"},
        {"truncated.bmp", bmp.left(40)},
        {"empty.bmp", ""},
    };
    for (const auto& [file, bytes] : bad) {
        writeBytes(dir.filePath(file), bytes);
        QString name = dir.filePath(file);
        EXPECT_EQ(chooseSkin(name, builtIn), builtIn) << file.toStdString();
        EXPECT_EQ(name, "default") << file.toStdString();
    }
}

// No size check applies here: a 100 x 50 PNG is returned as it is, and the name is kept.
TEST_F(SkinTest, PicturesOfAnySizeLoad) {
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir.filePath("small.png")));
    QString name = dir.filePath("small.png");
    const QImage skin = chooseSkin(name, builtIn);
    EXPECT_EQ(skin.size(), QSize(100, 50));
    EXPECT_EQ(skin.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(name, dir.filePath("small.png"));
}

// A skin of two colours: white ground (the transparent colour) with a dark L and a blue square.
QImage twoColourSkin() {
    // The dark block covers x 4..59 and y 10..199, and the blue square covers x 150..169 and y
    // 20..39. The probes at (0,0), (10,100) and (150,20) therefore hit white, dark and blue.
    QImage skin(kFaceWidth, kSkinHeight, QImage::Format_RGB32);
    skin.fill(Qt::white);
    for (int y = 10; y < 200; ++y)
        for (int x = 4; x < 60; ++x)
            skin.setPixel(x, y, qRgb(68, 68, 68));
    for (int y = 20; y < 40; ++y)
        for (int x = 150; x < 170; ++x)
            skin.setPixel(x, y, qRgb(0, 0, 255));
    return skin;
}

TEST_F(SkinTest, BitmapsOfEveryKindAreReadOrRefusedWithoutHarm) {
    const QImage skin = twoColourSkin();
    QImage withHoles = skin.convertToFormat(QImage::Format_ARGB32);
    // The later checks expect blue at this pixel and no alpha channel, so the reader must drop
    // alpha but keep the colour.
    withHoles.setPixel(150, 20, qRgba(0, 0, 255, 0)); // alpha says transparent; the colour is kept
    ASSERT_TRUE(skin.save(dir.filePath("plain.bmp"), "BMP"));
    const QByteArray plain = readBytes(dir.filePath("plain.bmp"));

    // Each row gives the bytes of one file and the status readSkinFile must report for it.
    const struct {
        const char* name;
        QByteArray bytes;
        SkinFile status;
    } rows[] = {
        {"24-bit", plain, SkinFile::Read},
        {"1-bit", bmp::oneBit(skin, qRgb(255, 255, 255), qRgb(0, 0, 0)), SkinFile::Read},
        {"RLE8", bmp::rle8(skin), SkinFile::Read},
        {"32-bit with alpha", bmp::withAlpha(withHoles), SkinFile::Read},
        {"1 x 1", bmp::file(1, 1, 24, bmp::Rgb, {}, QByteArray("\x10\x20\x30\0", 4)), SkinFile::Read},
        {"0 x 0", bmp::file(0, 0, 24, bmp::Rgb, {}, {}), SkinFile::NotAPicture},
        {"10000 x 10000", bmp::claiming(10000, 10000), SkinFile::NotAPicture},
        {"negative width", bmp::claiming(-180, 309), SkinFile::NotAPicture},
        {"truncated", plain.left(plain.size() / 2), SkinFile::NotAPicture},
        {"1-bit truncated", bmp::oneBit(skin, qRgb(255, 255, 255), qRgb(0, 0, 0)).chopped(1),
         SkinFile::NotAPicture},
        {"header only", plain.left(54), SkinFile::NotAPicture},
        {"text", "this is not a picture\n", SkinFile::NotAPicture},
        {"empty", "", SkinFile::NotAPicture},
    };
    for (const auto& r : rows) {
        const QString path = dir.filePath(QString("%1.bmp").arg(r.name));
        writeBytes(path, r.bytes);
        // Starting from Read proves that any other result was written by readSkinFile.
        SkinFile status = SkinFile::Read;
        const QImage picture = readSkinFile(path, &status);
        EXPECT_EQ(status, r.status) << r.name;
        EXPECT_EQ(picture.isNull(), r.status != SkinFile::Read) << r.name;
        // The 1 x 1 picture has no room for the probe points; its one pixel is checked after the
        // loop.
        if (r.status != SkinFile::Read || QByteArray(r.name) == "1 x 1")
            continue;
        EXPECT_EQ(picture.size(), skin.size()) << r.name;
        EXPECT_FALSE(picture.hasAlphaChannel()) << r.name;
        // The 1-bit file is built with a white and black palette, so its dark block reads back
        // black and its blue square cannot survive.
        const QRgb dark = QByteArray(r.name) == "1-bit" ? qRgb(0, 0, 0) : qRgb(68, 68, 68);
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << r.name;
        EXPECT_EQ(picture.pixel(10, 100), dark) << r.name;
        if (QByteArray(r.name) != "1-bit") {
            EXPECT_EQ(picture.pixel(150, 20), qRgb(0, 0, 255)) << r.name;
        }
    }
    // Bitmap pixels are stored blue, green, red, so bytes 10 20 30 read as red 0x30, green 0x20,
    // blue 0x10. The trailing zero pads the row to four bytes.
    EXPECT_EQ(readSkinFile(dir.filePath("1 x 1.bmp")).pixel(0, 0), qRgb(0x30, 0x20, 0x10));

    // A run-length encoded bitmap that ends early (its rows run bottom-up): the rows it never gives are
    // blank, colour 0 of its palette (the white of its bottom rows), never what memory held before.
    const QByteArray rle = bmp::rle8(skin);
    // That is a 14-byte file header, a 40-byte info header and 12 palette bytes, 66 in all. With
    // 80 bytes of pixel data the file is cut at 146 bytes.
    const qsizetype pixelsAt = 14 + 40 + 4 * 3; // three colours
    writeBytes(dir.filePath("short.bmp"), rle.left(pixelsAt + 20 * 4));
    // Reading it repeatedly would expose stale pixels left over from an earlier read.
    for (int i = 0; i < 3; ++i) {
        const QImage shortOne = readSkinFile(dir.filePath("short.bmp"));
        ASSERT_EQ(shortOne.size(), skin.size());
        EXPECT_EQ(shortOne.pixel(10, 100), qRgb(255, 255, 255));
        EXPECT_EQ(shortOne.pixel(150, 20), qRgb(255, 255, 255));
    }
}

TEST_F(SkinTest, AFileOverTheSizeLimitIsRefusedUnread) {
    QFile big(dir.filePath("big.bmp"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(bmp::claiming(180, 309));
    // One byte over kSkinFileCap gives NotAPicture, not NotAFile, and the file is never read.
    ASSERT_TRUE(big.resize(kSkinFileCap + 1)); // sparse: nothing is really written
    big.close();
    SkinFile status = SkinFile::Read;
    EXPECT_TRUE(readSkinFile(big.fileName(), &status).isNull());
    EXPECT_EQ(status, SkinFile::NotAPicture);
}

TEST_F(SkinTest, FoldersFifosAndMissingFilesAreNotFilesAndNeverBlock) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.bmp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.bmp")).constData(), 0600), 0);
    // Opening a FIFO with no writer for reading can block, so each read runs under within. An
    // empty result from within counts as a hang. An empty path is also reported as NotAFile.
    for (const char* name : {"folder.bmp", "pipe.bmp", "gone.bmp", ""}) {
        const QString path = *name ? dir.filePath(name) : QString();
        const auto status = within(5, [path] {
            SkinFile s = SkinFile::Read;
            readSkinFile(path, &s);
            return s;
        });
        ASSERT_TRUE(status.has_value()) << name << ": reading it hung";
        EXPECT_EQ(*status, SkinFile::NotAFile) << name;
        QString skinfile = path;
        EXPECT_EQ(chooseSkin(skinfile, builtIn), builtIn) << name;
        EXPECT_EQ(skinfile, path) << name << ": a name that is no file is kept";
    }
}

// The working folder is restored straight after the call, before any expectation, so later tests
// see it unchanged.
TEST_F(SkinTest, ARelativeNameIsNotLookedUpInTheWorkingFolder) {
    ASSERT_TRUE(twoColourSkin().save(dir.filePath("here.bmp"), "BMP"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString name = "here.bmp";
    const QImage skin = chooseSkin(name, builtIn);
    QDir::setCurrent(before);
    EXPECT_EQ(skin, builtIn);
    EXPECT_EQ(name, "here.bmp");
}

// Only regular files ending in .bmp, in any case, are listed, and a missing folder adds nothing.
// The user copy of same.bmp replaces the program copy. B.bmp and b.bmp both stay, ordered as the
// expected list shows.
TEST_F(SkinTest, SkinFilesOfBothFoldersSortedByNameTheUserCopyWinning) {
    const QString program = dir.filePath("program"), user = dir.filePath("user");
    for (const char* file : {"b.bmp", "C.BMP", "a.Bmp", "same.bmp", "notes.txt", "bmp"})
        writeBytes(program + "/" + file, "x");
    for (const char* file : {"B.bmp", "same.bmp", "z.bmp"})
        writeBytes(user + "/" + file, "x");
    ASSERT_TRUE(QDir().mkpath(program + "/folder.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(user + "/pipe.bmp").constData(), 0600), 0);
    // A symbolic link whose target does not exist must be skipped like the folder and the FIFO.
    ASSERT_TRUE(QFile::link(program + "/gone", user + "/dangling.bmp"));
    EXPECT_EQ(listSkinFiles({program, user, dir.filePath("missing")}),
              QStringList({program + "/a.Bmp", user + "/B.bmp", program + "/b.bmp", program + "/C.BMP",
                           user + "/same.bmp", user + "/z.bmp"}));
    EXPECT_TRUE(listSkinFiles({dir.filePath("missing")}).isEmpty());
}

} // namespace
