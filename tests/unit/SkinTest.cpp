#include "window/Skin.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SkinTest : public ::testing::Test {
protected:
    SkinTest() {
        builtIn = QImage(kFaceWidth, kSkinHeight, QImage::Format_RGB32);
        builtIn.fill(qRgb(68, 68, 68));
    }
    QTemporaryDir dir;
    QImage builtIn;
};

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

} // namespace
