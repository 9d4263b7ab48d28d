#include "items/IconLoader.h"
#include "TestFiles.h"
#include "items/IconLoaderPrivate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace icons;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray pngBytes(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

void put16(QByteArray& out, int v) {
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, int(v & 0xffff));
    put16(out, int(v >> 16));
}

// One picture of an .ico file and what its directory entry says about it.
struct IcoPicture {
    QByteArray data;
    int width, height, bits; // as the directory entry gives them (0 for 256)
    // Where the entry points; when not set, right after the picture before it.
    std::optional<quint32> offset = std::nullopt;
};

QByteArray icoFile(const QList<IcoPicture>& pictures) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, int(pictures.size()));
    quint32 offset = quint32(6 + 16 * pictures.size());
    for (const IcoPicture& picture : pictures) {
        out.append(char(picture.width)).append(char(picture.height));
        out.append(char(0)).append(char(0));
        put16(out, 1);
        put16(out, picture.bits);
        put32(out, quint32(picture.data.size()));
        put32(out, picture.offset.value_or(offset));
        offset += quint32(picture.data.size());
    }
    for (const IcoPicture& picture : pictures)
        out.append(picture.data);
    return out;
}

// The directory entry that tells the truth about a PNG picture.
IcoPicture pngPicture(const QImage& image) {
    return {pngBytes(image), image.width() >= 256 ? 0 : image.width(),
            image.height() >= 256 ? 0 : image.height(), 32};
}

// An .ico file with one PNG-compressed image per entry, in the order given.
QByteArray icoBytes(const QList<QImage>& images) {
    QList<IcoPicture> pictures;
    for (const QImage& image : images)
        pictures.append(pngPicture(image));
    return icoFile(pictures);
}

// A bitmap picture of one colour, as .ico files hold them: a 4-bit one indexes a palette, a 32-bit one
// has the colour in every pixel; the mask after the pixels leaves all of it opaque.
IcoPicture bmpPicture(int side, int bits, QColor color) {
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(side));
    put32(out, quint32(side * 2));
    put16(out, 1);
    put16(out, bits);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    const int stride = (side * bits + 31) / 32 * 4;
    if (bits == 4) {
        for (int i = 0; i < 16; ++i)
            out.append(char(color.blue()))
                .append(char(color.green()))
                .append(char(color.red()))
                .append(char(0));
        out.append(QByteArray(stride * side, 0));
    } else {
        for (int i = 0; i < side * side; ++i)
            out.append(char(color.blue()))
                .append(char(color.green()))
                .append(char(color.red()))
                .append(char(255));
    }
    out.append(QByteArray((side + 31) / 32 * 4 * side, 0));
    return {out, side, side, bits};
}

QRgb centre(const IconHandle& icon) {
    return icon.image().pixel(kIconSize / 2, kIconSize / 2);
}

bool sameImage(const IconHandle& icon, const QImage& image) {
    return !icon.isNull() && !icon.isBlank() && icon.image() == image;
}

// A picture as the grid takes it: 32 x 32 ARGB32.
::testing::AssertionResult isIcon(const IconHandle& icon) {
    if (icon.isNull() || icon.isBlank())
        return ::testing::AssertionFailure() << (icon.isBlank() ? "blank" : "null");
    if (icon.image().size() != QSize(kIconSize, kIconSize) ||
        icon.image().format() != QImage::Format_ARGB32_Premultiplied)
        return ::testing::AssertionFailure() << "size " << icon.image().width() << "x"
                                             << icon.image().height() << " format " << icon.image().format();
    return ::testing::AssertionSuccess();
}

class IconLoaderFiles : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QString executable(const QString& name, const QByteArray& bytes) {
        const QString path = file(name, bytes);
        ::chmod(QFile::encodeName(path).constData(), 0755);
        return path;
    }
    QTemporaryDir dir;
};

// ---- icon files ----

struct PictureCase {
    const char* name;
    const char* format;
    QSize size;
};

class IconLoaderPictures : public IconLoaderFiles, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(IconLoaderPictures, OneIconScaledToTheGrid) {
    const PictureCase& c = GetParam();
    QByteArray bytes;
    if (QByteArray(c.format) == "svg") {
        bytes = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                               "<rect width='%1' height='%2' fill='#00ff00'/></svg>")
                    .arg(c.size.width())
                    .arg(c.size.height())
                    .toUtf8();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(solid(c.size.width(), c.size.height(), QColor(0, 255, 0)).save(&buffer, c.format));
    }
    const QString path = file(c.name, bytes);

    EXPECT_EQ(iconCount(path), 1);
    const IconHandle icon = extractIcon(path, 0);
    ASSERT_TRUE(isIcon(icon));
    EXPECT_EQ(qGreen(centre(icon)), 255);
    EXPECT_EQ(qRed(centre(icon)), 0);
    EXPECT_EQ(qAlpha(centre(icon)), 255);
    // A picture that is not square keeps its shape: the rest stays transparent.
    if (c.size.width() > c.size.height()) {
        EXPECT_EQ(qAlpha(icon.image().pixel(kIconSize / 2, 0)), 0);
    }
    EXPECT_TRUE(extractIcon(path, 1).isNull());
    EXPECT_TRUE(extractIcon(path, -1).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, IconLoaderPictures,
    ::testing::Values(PictureCase{"a.png", "png", {48, 48}}, PictureCase{"wide.PNG", "png", {64, 32}},
                      PictureCase{"small.bmp", "bmp", {16, 16}}, PictureCase{"b.xpm", "xpm", {32, 32}},
                      PictureCase{"c.svg", "svg", {100, 50}}),
    [](const auto& info) { return std::string(info.param.format) + std::to_string(info.index); });

// A Windows icon file holds one icon in several sizes: it counts as one, drawn from the size that
// suits the grid best.
TEST_F(IconLoaderFiles, IcoIsOneIconAtTheBestSize) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    struct Case {
        QList<QImage> images;
        QColor expected;
    } cases[] = {
        {{solid(16, 16, red), solid(32, 32, green), solid(48, 48, blue)}, green},
        {{solid(48, 48, blue), solid(16, 16, red), solid(256, 256, yellow)}, blue},
        {{solid(24, 24, red), solid(256, 256, yellow)}, yellow},
        {{solid(16, 16, red)}, red},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = file(QStringLiteral("icon%1.ico").arg(n++), icoBytes(c.images));
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(iconCount(path), 1);
        const IconHandle icon = extractIcon(path, 0);
        ASSERT_TRUE(isIcon(icon));
        EXPECT_EQ(QColor(centre(icon)), c.expected);
        EXPECT_TRUE(extractIcon(path, 1).isNull());
    }
}

// The headers choose the picture, so headers that lie must not change which one is drawn: each case
// gives the picture that decoding all of them would.
TEST_F(IconLoaderFiles, IcoWithALyingDirectoryStillGivesTheBestPicture) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    auto claiming = [](IcoPicture picture, int side) {
        picture.width = picture.height = side;
        return picture;
    };
    QByteArray broken = pngBytes(solid(32, 32, red));
    broken.replace(broken.indexOf("IDAT") + 8, 16, QByteArray(16, '\xff'));
    struct Case {
        const char* what;
        QList<IcoPicture> pictures;
        QColor expected;
    } cases[] = {
        {"sizes swapped",
         {claiming(pngPicture(solid(256, 256, yellow)), 32), claiming(pngPicture(solid(32, 32, green)), 0)},
         green},
        {"a 16 that is a 48, a 32 that is a 16",
         {claiming(pngPicture(solid(48, 48, blue)), 16), claiming(pngPicture(solid(16, 16, red)), 32)},
         blue},
        {"a bitmap whose entry says 0 has its header's size",
         {pngPicture(solid(48, 48, blue)), claiming(bmpPicture(32, 32, red), 0)},
         red},
        {"the best picture does not decode", {{broken, 32, 32, 32}, pngPicture(solid(48, 48, blue))}, blue},
        {"an entry outside the file",
         {pngPicture(solid(48, 48, blue)),
          [&] {
              IcoPicture p = pngPicture(solid(32, 32, red));
              p.offset = 0x7ffffff0;
              return p;
          }()},
         blue},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("lies%1.ico").arg(n++), icoFile(c.pictures));
        const IconHandle icon = extractIcon(path, 0);
        ASSERT_TRUE(isIcon(icon));
        EXPECT_EQ(QColor(centre(icon)), c.expected);
        EXPECT_EQ(iconCount(path), 1);
    }
}

// Of two pictures of the drawn size, the one with more colours, wherever it stands.
TEST_F(IconLoaderFiles, IcoAtEqualSizeTheDeeperPicture) {
    const IcoPicture poor = bmpPicture(32, 4, Qt::red), rich = bmpPicture(32, 32, Qt::green);
    for (const QList<IcoPicture>& pictures : {QList<IcoPicture>{poor, rich}, QList<IcoPicture>{rich, poor}}) {
        const IconHandle icon =
            extractIcon(file(QStringLiteral("depth%1.ico").arg(pictures.first().bits), icoFile(pictures)), 0);
        ASSERT_TRUE(isIcon(icon));
        EXPECT_EQ(QColor(centre(icon)), QColor(Qt::green));
    }
    // Each of them alone is read as it is.
    EXPECT_EQ(QColor(centre(extractIcon(file(QStringLiteral("poor.ico"), icoFile({poor})), 0))),
              QColor(Qt::red));
}

// The icon files the program brings along are real multi-size icons with transparency.
TEST_F(IconLoaderFiles, ProgramFolderIconsLoad) {
    const QString folder = QStringLiteral(VOPAKI_PROGRAM_FOLDER "/");
    for (const char* name : {"recycle.ICO", "DEL.ICO", "V_UP.ICO", "V_DOWN.ICO"}) {
        SCOPED_TRACE(name);
        const QString path = folder + QLatin1String(name);
        EXPECT_EQ(iconCount(path), 1);
        const IconHandle icon = extractIcon(path, 0);
        ASSERT_TRUE(isIcon(icon));
        EXPECT_EQ(qAlpha(icon.image().pixel(0, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                opaque += qAlpha(icon.image().pixel(x, y)) == 255;
        EXPECT_GT(opaque, kIconSize * kIconSize / 5);
    }
}

// A broken icon file exists but holds no icon: it never crashes and never gives "no icon".
TEST_F(IconLoaderFiles, BrokenIcoFilesAreBlankOrAnIcon) {
    const QByteArray good =
        icoBytes({solid(16, 16, Qt::red), solid(32, 32, Qt::green), solid(48, 48, Qt::blue)});
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(6), qsizetype(20), qsizetype(54),
                          good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        const QString path = file(QStringLiteral("cut%1.ico").arg(cut), good.left(cut));
        const IconHandle icon = extractIcon(path, 0);
        ASSERT_FALSE(icon.isNull());
        if (!icon.isBlank()) {
            EXPECT_TRUE(isIcon(icon));
        }
        EXPECT_EQ(iconCount(path), icon.isBlank() ? 0 : 1);
    }

    // A directory that claims 200 entries far beyond the end of the file.
    QByteArray liar;
    put16(liar, 0);
    put16(liar, 1);
    put16(liar, 200);
    for (int i = 0; i < 200; ++i) {
        liar.append(char(32)).append(char(32)).append(char(0)).append(char(0));
        put16(liar, 1);
        put16(liar, 32);
        put32(liar, 0x7fffffff);
        put32(liar, 0x7ffffff0);
    }
    const QString liarPath = file(QStringLiteral("liar.ico"), liar);
    EXPECT_TRUE(extractIcon(liarPath, 0).isBlank());
    EXPECT_EQ(iconCount(liarPath), 0);

    const QString text = file(QStringLiteral("notreally.png"), "just text\n");
    EXPECT_TRUE(extractIcon(text, 0).isBlank());
}

// ---- icon files read again ----

// A decoded icon is kept, but never past a change of its file: new content, a file put in its place, a
// file that is gone.
TEST_F(IconLoaderFiles, ChangedIconFilesAreReadAgain) {
    auto colour = [](const QString& path) {
        const IconHandle icon = extractIcon(path, 0);
        return isIcon(icon) ? QColor(centre(icon)) : QColor();
    };
    auto setModified = [](const QString& path, time_t seconds) {
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    auto modified = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mtim.tv_sec;
    };
    // Bitmaps of one size are of one length whatever their colour.
    const QByteArray red = icoFile({bmpPicture(32, 32, Qt::red)}),
                     green = icoFile({bmpPicture(32, 32, Qt::green)}),
                     blue = icoFile({bmpPicture(32, 32, Qt::blue)});
    ASSERT_EQ(red.size(), green.size());

    const QString path = file(QStringLiteral("changing.ico"), red);
    ASSERT_TRUE(setModified(path, 1000000000));
    EXPECT_EQ(colour(path), QColor(Qt::red));
    EXPECT_EQ(colour(path), QColor(Qt::red));

    // Rewritten in place: same file, same length, a later time.
    writeBytes(path, green);
    ASSERT_TRUE(setModified(path, 1000000001));
    EXPECT_EQ(colour(path), QColor(Qt::green));

    // Another file moved in its place, with the very same length and time.
    const QString other = file(QStringLiteral("other.ico"), blue);
    ASSERT_TRUE(setModified(other, modified(path)));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(colour(path), QColor(Qt::blue));

    // Another length.
    writeBytes(path, icoBytes({solid(48, 48, Qt::yellow)}));
    EXPECT_EQ(colour(path), QColor(Qt::yellow));
    EXPECT_EQ(iconCount(path), 1);

    // Gone: no icon, and nothing kept stands in for it; back again: read again.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(extractIcon(path, 0).isNull());
    EXPECT_EQ(iconCount(path), 0);
    writeBytes(path, red);
    EXPECT_EQ(colour(path), QColor(Qt::red));

    // A file that held no icon and now holds one.
    const QString empty = file(QStringLiteral("empty.png"), QByteArray());
    EXPECT_TRUE(extractIcon(empty, 0).isBlank());
    writeBytes(empty, pngBytes(solid(32, 32, Qt::green)));
    EXPECT_EQ(colour(empty), QColor(Qt::green));
}

TEST(IconFileCacheTest, DropsTheLeastRecentlyUsedAndWhatHasChanged) {
    IconFileCache cache(2);
    const IconFileCache::Stamp one{1, 10, 100, 1000, 1000}, two{1, 11, 100, 1000, 1000};
    const QImage a = solid(1, 1, Qt::red), b = solid(1, 1, Qt::green), c = solid(1, 1, Qt::blue);
    cache.store(QStringLiteral("/a"), one, a);
    cache.store(QStringLiteral("/b"), one, b);
    ASSERT_TRUE(cache.find(QStringLiteral("/a"), one)); // now the most recently used
    cache.store(QStringLiteral("/c"), one, c);
    EXPECT_EQ(cache.size(), 2);
    EXPECT_FALSE(cache.find(QStringLiteral("/b"), one));
    EXPECT_EQ(cache.find(QStringLiteral("/a"), one), a);
    EXPECT_EQ(cache.find(QStringLiteral("/c"), one), c);

    // Another file under the same path is not the one that was read, and its entry goes.
    EXPECT_FALSE(cache.find(QStringLiteral("/a"), two));
    EXPECT_FALSE(cache.find(QStringLiteral("/a"), one));
    EXPECT_EQ(cache.size(), 1);
    cache.store(QStringLiteral("/c"), two, a);
    EXPECT_EQ(cache.find(QStringLiteral("/c"), two), a);
    EXPECT_EQ(cache.size(), 1);
}

// Slots load their icons from several threads at once, many of them from the same files.
TEST_F(IconLoaderFiles, ConcurrentLoadsOfIconFilesAgree) {
    QStringList paths;
    QList<QImage> expected;
    for (int i = 0; i < 4; ++i) {
        paths.append(file(QStringLiteral("shared%1.ico").arg(i),
                          icoBytes({solid(16, 16, Qt::red), solid(32 + i, 32 + i, QColor(0, 60 * i, 255))})));
        expected.append(extractIcon(paths.last(), 0).image());
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                const int k = (t + i) % 4;
                if (!(extractIcon(paths[k], 0).image() == expected[k]))
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- files without icons, and things that are not files ----

TEST_F(IconLoaderFiles, APictureUnderAnotherFormatsNameStillLoads) {
    // Read by the reader the name says first; a name that lies falls back to guessing.
    const QString path = file(QStringLiteral("really-a-png.bmp"), pngBytes(solid(32, 32, QColor(0, 0, 255))));
    const IconHandle icon = extractIcon(path, 0);
    ASSERT_TRUE(isIcon(icon));
    EXPECT_EQ(qBlue(icon.image().pixel(16, 16)), 255);
}

TEST_F(IconLoaderFiles, FilesWithoutIconsAreBlank) {
    const QStringList paths{
        file(QStringLiteral("notes.txt"), "some text\n"),
        file(QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\xff", 4)),
        file(QStringLiteral("empty"), QByteArray()),
        // Execute bits alone do not make a program: some mounts set them on every file.
        executable(QStringLiteral("report.doc"), "not a program"),
        // A real file with the library's name is just a file.
        file(QStringLiteral("shell32.dll"), "MZ"),
        QStringLiteral("/dev/null"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(extractIcon(path, 0).isBlank());
        EXPECT_TRUE(extractIcon(path, 3).isBlank());
        EXPECT_EQ(iconCount(path), 0);
        EXPECT_FALSE(isStockLibrary(path));
    }
}

TEST_F(IconLoaderFiles, MissingFilesHaveNoIcon) {
    for (const QString& path :
         {QString(), dir.filePath(QStringLiteral("gone.png")), dir.filePath(QStringLiteral("gone")),
          QStringLiteral("C:\\Windows\\notepad.exe"), QStringLiteral("/tmp/a\0b.png")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(extractIcon(path, 0).isNull());
        EXPECT_EQ(iconCount(path), 0);
    }
}

TEST_F(IconLoaderFiles, FifoAndSocketNeverBlock) {
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("sock.ico"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray local = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(local.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, local.constData(), size_t(local.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    for (const QString& path : {fifo, socketPath}) {
        SCOPED_TRACE(path.toStdString());
        const auto result =
            within(10, [path] { return std::make_pair(extractIcon(path, 0), iconCount(path)); });
        ASSERT_TRUE(result) << "blocked";
        EXPECT_TRUE(result->first.isBlank());
        EXPECT_EQ(result->second, 0);
    }
    ::close(fd);
}

// A huge file is read only a little way: a sparse file of 8 GiB comes back at once.
TEST_F(IconLoaderFiles, HugeFilesAreNotReadWhole) {
    for (const QString& name :
         {QStringLiteral("huge.ico"), QStringLiteral("huge.png"), QStringLiteral("huge.desktop")}) {
        const QString path = file(name, "");
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 8LL << 30), 0);
        const auto icon = within(20, [path] { return extractIcon(path, 0); });
        ASSERT_TRUE(icon) << "still reading " << path.toStdString();
        EXPECT_TRUE(icon->isBlank());
    }
}

// ---- folders, programs and desktop entries ----

TEST_F(IconLoaderFiles, FolderShowsTheThemeFolder) {
    const IconHandle icon = extractIcon(dir.path(), 0);
    ASSERT_TRUE(isIcon(icon));
    EXPECT_TRUE(sameImage(icon, IconTheme::system().load(QStringLiteral("folder"))));
    EXPECT_TRUE(sameImage(extractIcon(dir.path() + u'/', 0), icon.image()));
    EXPECT_EQ(iconCount(dir.path()), 1);
    EXPECT_TRUE(extractIcon(dir.path(), 1).isNull());
}

TEST_F(IconLoaderFiles, ProgramWithoutEntryShowsTheGenericProgram) {
    const QImage generic = IconTheme::system().load(QStringLiteral("application-x-executable"));
    ASSERT_FALSE(generic.isNull());
    const QString script = executable(QStringLiteral("vopaki-test-tool"), "#!/bin/sh\nexit 0\n");
    EXPECT_TRUE(sameImage(extractIcon(script, 0), generic));
    EXPECT_EQ(iconCount(script), 1);
    EXPECT_TRUE(extractIcon(script, 1).isNull());
    // An ELF program found on the machine.
    EXPECT_TRUE(isIcon(extractIcon(QStringLiteral("/bin/sh"), 0)));
}

TEST_F(IconLoaderFiles, DesktopEntryIcon) {
    const QString red = file(QStringLiteral("pics/red.png"), pngBytes(solid(48, 48, Qt::red)));
    const QImage folder = IconTheme::system().load(QStringLiteral("folder"));
    const QImage program = IconTheme::system().load(QStringLiteral("application-x-executable"));
    ASSERT_FALSE(folder.isNull());
    struct Case {
        QByteArray text;
        int count;
        QImage expected; // null: blank
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\nIcon=" + red.toUtf8() + "\n", 1,
         extractIcon(red, 0).image()},
        {"[Desktop Entry]\nType=Application\nIcon=folder\n", 1, folder},
        {"[Desktop Entry]\nType=Application\nIcon=folder.png\n", 1, folder},
        // An icon nobody has shows as a program, as the desktop shows it.
        {"[Desktop Entry]\nType=Application\nIcon=vopaki-no-such-icon\n", 1, program},
        {"[Desktop Entry]\nType=Application\nExec=x\n", 0, QImage()},
        {"[Other]\nIcon=folder\n", 0, QImage()},
        {"\xff\xfe garbage", 0, QImage()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = file(QStringLiteral("entry%1.desktop").arg(n++), c.text);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(iconCount(path), c.count);
        const IconHandle icon = extractIcon(path, 0);
        if (c.expected.isNull()) {
            EXPECT_TRUE(icon.isBlank());
        } else {
            EXPECT_TRUE(isIcon(icon));
            EXPECT_TRUE(sameImage(icon, c.expected));
            EXPECT_TRUE(extractIcon(path, 1).isNull());
        }
    }
}

// Which entry stands for a program: matched by real path, then by name; plain, shown entries named
// after the program win; entries that start some other launcher say nothing; the first folder wins.
TEST_F(IconLoaderFiles, ProgramIconIndexPicksTheEntryThatRunsTheProgram) {
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString tool = executable(QStringLiteral("bin/my tool"), "#!/bin/sh\n");
    const QString other = executable(QStringLiteral("bin/other"), "#!/bin/sh\n");
    const QString viaPath = executable(QStringLiteral("bin/onpath"), "#!/bin/sh\n");
    const QString tried = executable(QStringLiteral("bin/tried"), "#!/bin/sh\n");
    ASSERT_TRUE(QFile::link(tool, dir.filePath(QStringLiteral("link-to-tool"))));
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = dir.filePath(QStringLiteral("system/applications"));
    auto entry = [&](const QString& folder, const QString& name, const QByteArray& body) {
        file(QDir(dir.path()).relativeFilePath(folder + u'/' + name),
             "[Desktop Entry]\nType=Application\n" + body);
    };
    entry(user, QStringLiteral("tool.desktop"),
          "Exec=\"" + tool.toUtf8() + "\" --new-window %U\nIcon=tool-busy\n");
    entry(system, QStringLiteral("tool-plain.desktop"),
          "Exec=\"" + tool.toUtf8() + "\" %F\nIcon=tool-plain\n");
    entry(system, QStringLiteral("tool-hidden.desktop"),
          "Exec=\"" + tool.toUtf8() + "\"\nIcon=tool-gone\nHidden=true\n");
    entry(system, QStringLiteral("wrapped.desktop"),
          "Exec=env A=1 \"" + other.toUtf8() + "\"\nIcon=wrapped\n");
    entry(system, QStringLiteral("sub/onpath.desktop"), "Exec=onpath\nIcon=onpath-icon\nNoDisplay=true\n");
    entry(system, QStringLiteral("tried.desktop"),
          "TryExec=" + tried.toUtf8() + "\nExec=sh -c x\nIcon=tried-icon\n");
    // Same desktop file id in both folders: the user's one wins even though it names no plain Exec.
    entry(user, QStringLiteral("over.desktop"), "Exec=/opt/over/run --x\nIcon=over-user\n");
    entry(system, QStringLiteral("over.desktop"), "Exec=/opt/over/run\nIcon=over-system\n");

    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + savedPath);
    const ProgramIconIndex index({user, system});
    qputenv("PATH", savedPath);

    struct Case {
        QString program, icon;
    } cases[] = {
        {tool, QStringLiteral("tool-plain")},
        {dir.filePath(QStringLiteral("link-to-tool")), QStringLiteral("tool-plain")},
        {viaPath, QStringLiteral("onpath-icon")},
        {QStringLiteral("/usr/local/bin/onpath"), QStringLiteral("onpath-icon")},
        {tried, QStringLiteral("tried-icon")},
        {other, QString()},
        {QStringLiteral("/opt/over/run"), QStringLiteral("over-user")},
        {QStringLiteral("/bin/sh"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.iconFor(c.program), c.icon) << c.program.toStdString();
}

// ---- the stock library ----

TEST(IconLoaderStock, LibraryPathAndAliases) {
    EXPECT_EQ(stockIconLibrary(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/system/shell32.dll"));
    const IconHandle folder = extractIcon(stockIconLibrary(), 3);
    ASSERT_TRUE(isIcon(folder));
    for (const QString& alias : {stockIconLibrary(), QStringLiteral("C:\\WINDOWS\\system32\\SHELL32.DLL"),
                                 QStringLiteral("%SystemRoot%\\System32\\shell32.dll"),
                                 QStringLiteral("/nonexistent/Shell32.Dll")}) {
        SCOPED_TRACE(alias.toStdString());
        EXPECT_TRUE(isStockLibrary(alias));
        EXPECT_EQ(iconCount(alias), stockIconCount());
        EXPECT_TRUE(sameImage(extractIcon(alias, 3), folder.image()));
    }
}

TEST(IconLoaderStock, EveryEntryHasAnImageAndNothingBeyond) {
    const int count = iconCount(stockIconLibrary());
    ASSERT_GE(count, 20);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(isIcon(extractIcon(stockIconLibrary(), i))) << i;
    EXPECT_TRUE(extractIcon(stockIconLibrary(), -1).isNull());
    EXPECT_TRUE(extractIcon(stockIconLibrary(), count).isNull());
    EXPECT_TRUE(extractIcon(stockIconLibrary(), 100000).isNull());
}

// With a theme the entries look like the desktop; on a machine without any theme the bundled pictures
// stand in for every entry.
TEST(IconLoaderStock, ThemeFirstThenBundledPictures) {
    const struct {
        int index;
        const char* themeName;
    } known[] = {{0, "text-x-generic"}, {2, "application-x-executable"}, {3, "folder"},
                 {4, "folder-open"},    {8, "drive-harddisk"},           {31, "user-trash"}};
    for (const auto& k : known) {
        SCOPED_TRACE(k.index);
        const QImage themed = IconTheme::system().load(QLatin1String(k.themeName));
        ASSERT_FALSE(themed.isNull());
        EXPECT_TRUE(sameImage(extractIcon(stockIconLibrary(), k.index), themed));
        EXPECT_FALSE(themed == bundledStockImage(k.index));
    }

    const IconTheme bare({}, {}, {});
    for (int i = 0; i < stockIconCount(); ++i) {
        const QImage bundled = bundledStockImage(i);
        ASSERT_FALSE(bundled.isNull()) << "no bundled picture for " << i;
        EXPECT_TRUE(sameImage(stockIcon(bare, i), bundled)) << i;
    }
    // The entries that matter most each have their own picture.
    const QImage document = bundledStockImage(0), program = bundledStockImage(2),
                 folder = bundledStockImage(3), open = bundledStockImage(4);
    EXPECT_FALSE(document == program);
    EXPECT_FALSE(document == folder);
    EXPECT_FALSE(program == folder);
    EXPECT_FALSE(folder == open);
}

// Start-up loads hundreds of slots; the shared caches must hold up when several threads load at once.
TEST(IconLoaderStock, ConcurrentLoadsAgree) {
    const QImage expected = extractIcon(stockIconLibrary(), 15).image();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                (void)extractIcon(stockIconLibrary(), (t + i) % stockIconCount());
                if (!(extractIcon(stockIconLibrary(), 15).image() == expected))
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- theme lookup ----

class IconThemeLookup : public IconLoaderFiles {
protected:
    void SetUp() override {
        icons = dir.filePath(QStringLiteral("icons"));
        theme("Main", "Inherits=Parent\nDirectories=16x16/apps,48x48/apps,scalable/apps,32x32@2/apps\n"
                      "[16x16/apps]\nSize=16\nType=Fixed\n[48x48/apps]\nSize=48\nType=Fixed\n"
                      "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n"
                      "[32x32@2/apps]\nSize=32\nScale=2\nType=Fixed\n");
        theme("Parent", "Directories=32x32/apps\n[32x32/apps]\nSize=32\nType=Threshold\n");
        theme("hicolor", "Directories=32x32/apps\n[32x32/apps]\nSize=32\nType=Threshold\n");
    }
    void theme(const QString& name, const QByteArray& body) {
        file(QStringLiteral("icons/%1/index.theme").arg(name),
             "[Icon Theme]\nName=" + name.toUtf8() + "\n" + body);
    }
    QString icon(const QString& relative) { return file(QStringLiteral("icons/") + relative, "x"); }
    QString icons;
};

TEST_F(IconThemeLookup, FollowsTheFreedesktopRules) {
    const QString small = icon(QStringLiteral("Main/16x16/apps/both.png"));
    const QString large = icon(QStringLiteral("Main/48x48/apps/both.png"));
    const QString scalable = icon(QStringLiteral("Main/scalable/apps/vector.svg"));
    icon(QStringLiteral("Main/32x32@2/apps/hidpi.png")); // only for doubled pixels: never chosen
    const QString inMain = icon(QStringLiteral("Main/16x16/apps/shadowed.png"));
    icon(QStringLiteral("Parent/32x32/apps/shadowed.png"));
    const QString inherited = icon(QStringLiteral("Parent/32x32/apps/inherited.xpm"));
    const QString fallback = icon(QStringLiteral("hicolor/32x32/apps/last.png"));
    const QString generic = icon(QStringLiteral("Main/48x48/apps/drive-harddisk.png"));
    const QString pixmaps = dir.filePath(QStringLiteral("pixmaps"));
    const QString unthemed = file(QStringLiteral("pixmaps/loose.xpm"), "x");

    const IconTheme theme({icons}, {QStringLiteral("Main")}, {pixmaps});
    struct Case {
        QString name;
        int size;
        QString expected;
    } cases[] = {
        {QStringLiteral("both"), 16, small},
        // 16 and 48 are equally far from 32: scaling down looks better than scaling up.
        {QStringLiteral("both"), 32, large},
        {QStringLiteral("vector"), 32, scalable},
        {QStringLiteral("hidpi"), 32, QString()},
        // A theme wins over what it inherits, even at a worse size.
        {QStringLiteral("shadowed"), 32, inMain},
        {QStringLiteral("inherited"), 32, inherited},
        {QStringLiteral("last"), 32, fallback},
        {QStringLiteral("loose"), 32, unthemed},
        {QStringLiteral("drive-harddisk-usb"), 32, generic},
        {QStringLiteral("nothing"), 32, QString()},
        {QStringLiteral("../Main/16x16/apps/both"), 32, QString()},
        {QString(), 32, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theme.findFile(c.name, c.size), c.expected) << c.name.toStdString() << " at " << c.size;

    // A theme that is not installed is skipped; hicolor still answers.
    const IconTheme missing({icons}, {QStringLiteral("NotInstalled")}, {});
    EXPECT_EQ(missing.findFile(QStringLiteral("last")), fallback);
    EXPECT_TRUE(missing.findFile(QStringLiteral("both")).isEmpty());
}

// A theme folder holds files; what is hidden, a folder, or a link to nothing is no icon.
TEST_F(IconThemeLookup, OnlyFilesInThemeFoldersAreIcons) {
    const QString apps = dir.filePath(QStringLiteral("icons/Parent/32x32/apps"));
    const QString real = icon(QStringLiteral("Parent/32x32/apps/real.png"));
    icon(QStringLiteral("Parent/32x32/apps/.hidden.png"));
    QDir().mkpath(apps + QStringLiteral("/folder.png"));
    ASSERT_TRUE(QFile::link(real, apps + QStringLiteral("/linked.png")));
    ASSERT_TRUE(QFile::link(apps + QStringLiteral("/nowhere.png"), apps + QStringLiteral("/dangling.png")));
    ASSERT_TRUE(QFile::link(apps + QStringLiteral("/folder.png"), apps + QStringLiteral("/tofolder.png")));
    // The same name as a file in the next theme down: the folder must not hide it.
    const QString below = icon(QStringLiteral("hicolor/32x32/apps/folder.png"));

    const IconTheme theme({icons}, {QStringLiteral("Parent")}, {});
    EXPECT_EQ(theme.findFile(QStringLiteral("real")), real);
    EXPECT_EQ(theme.findFile(QStringLiteral("linked")), apps + QStringLiteral("/linked.png"));
    EXPECT_EQ(theme.findFile(QStringLiteral("folder")), below);
    for (const char* name : {".hidden", "dangling", "tofolder"})
        EXPECT_TRUE(theme.findFile(QLatin1String(name)).isEmpty()) << name;
}

// Once the listings of the folders are forgotten, they are read again: a lookup sees the folders as
// they are now, and what was loaded before is still there.
TEST_F(IconThemeLookup, ForgottenFolderListingsAreReadAgain) {
    file(QStringLiteral("icons/Main/48x48/apps/red.png"), pngBytes(solid(48, 48, Qt::red)));
    const IconTheme theme({icons}, {QStringLiteral("Main")}, {});
    const QImage red = theme.load(QStringLiteral("red"));
    ASSERT_TRUE(isIcon(IconHandle(red)));
    EXPECT_TRUE(theme.findFile(QStringLiteral("later")).isEmpty());
    const QString later = icon(QStringLiteral("Main/48x48/apps/later.png"));
    EXPECT_TRUE(theme.findFile(QStringLiteral("later")).isEmpty()); // the listing is kept until forgotten

    theme.forgetFolderListings();
    EXPECT_EQ(theme.findFile(QStringLiteral("later")), later);
    EXPECT_EQ(theme.findFile(QStringLiteral("red")),
              dir.filePath(QStringLiteral("icons/Main/48x48/apps/red.png")));
    EXPECT_TRUE(theme.load(QStringLiteral("red")) == red);
}

TEST_F(IconThemeLookup, LoadsThePictureAtTheGridSize) {
    file(QStringLiteral("icons/Main/48x48/apps/red.png"), pngBytes(solid(48, 48, Qt::red)));
    const IconTheme theme({icons}, {QStringLiteral("Main")}, {});
    const QImage image = theme.load(QStringLiteral("red"));
    ASSERT_TRUE(isIcon(IconHandle(image)));
    EXPECT_EQ(QColor(image.pixel(16, 16)), QColor(Qt::red));
    EXPECT_TRUE(theme.load(QStringLiteral("absent")).isNull());
    EXPECT_TRUE(theme.loadFirst({QStringLiteral("absent"), QStringLiteral("red")}) == image);
}

} // namespace
