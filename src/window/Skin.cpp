#include "window/Skin.h"

#include "items/IconLoaderPrivate.h"
#include "window/PackedPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace {

// The bytes of a plain file of at most kSkinFileCap bytes; `status` says why there are none. A bigger
// file is refused by its size, unread.
std::optional<QByteArray> readPlainFile(const QString& path, SkinFile& status) {
    struct stat st {};
    const bool regular = !path.contains(QChar(0)) && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
                         S_ISREG(st.st_mode);
    std::optional<QByteArray> data;
    if (regular && st.st_size <= kSkinFileCap)
        data = icons::readRegularFile(path, kSkinFileCap, st);
    status = S_ISREG(st.st_mode) ? SkinFile::NotAPicture : SkinFile::NotAFile;
    return data;
}

quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

// The picture library reads a bitmap whose pixel rows are cut short as a whole picture, leaving the
// rows it lacks undefined; such a file is damaged. Run-length encoded rows cannot be counted without
// decoding them; those pictures are decoded into a blank one, so a short one is merely incomplete.
bool bitmapRowsComplete(const QByteArray& data) {
    if (!data.startsWith("BM") || data.size() < 26)
        return true; // not a bitmap, or too short for the library to take as one
    const quint32 offset = le(data, 10, 4);
    const quint32 header = le(data, 14, 4);
    qint64 width, height, bits, compression = 0;
    if (header == 12) { // the oldest header: 16-bit sizes
        width = le(data, 18, 2);
        height = le(data, 20, 2);
        bits = le(data, 24, 2);
    } else {
        if (data.size() < 34)
            return false;
        width = qint32(le(data, 18, 4));
        height = qint32(le(data, 22, 4));
        bits = le(data, 28, 2);
        compression = le(data, 30, 4);
    }
    constexpr qint64 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return true;
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    return qint64(offset) + stride * std::abs(height) <= data.size();
}

} // namespace

QImage loadBuiltInSkin() {
    return loadPackedPicture(QStringLiteral(":/skin.raw"));
}

QImage loadBaseShape() {
    return loadPackedPicture(QStringLiteral(":/shape.raw"));
}

QImage readSkinFile(const QString& path, SkinFile* status) {
    SkinFile result = SkinFile::NotAFile;
    QImage picture;
    if (std::optional<QByteArray> data = readPlainFile(path, result)) {
        QBuffer buffer(&*data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        auto usable = [](QSize size) {
            return size.width() > 0 && size.height() > 0 && size.width() <= kSkinSideCap &&
                   size.height() <= kSkinSideCap;
        };
        // The size from the header, before anything is decoded (where the format tells it).
        const QSize size = reader.size();
        if ((!reader.supportsOption(QImageIOHandler::Size) || usable(size)) && bitmapRowsComplete(*data)) {
            // Handed a blank picture of the size and kind it decodes to, the library fills it in rather
            // than making one of memory left as it was found: pixels a run-length encoded bitmap never
            // sets (it may skip some, or end early) stay blank.
            if (usable(size) && reader.imageFormat() != QImage::Format_Invalid) {
                picture = QImage(size, reader.imageFormat());
                picture.fill(0);
            }
            if (!reader.read(&picture))
                picture = QImage();
        }
        // Skins are opaque: the outline comes from the colour of the top-left pixel, not from alpha.
        picture = usable(picture.size()) ? picture.convertToFormat(QImage::Format_RGB32) : QImage();
        result = picture.isNull() ? SkinFile::NotAPicture : SkinFile::Read;
    }
    if (status)
        *status = result;
    return picture;
}

bool isBuiltInSkinName(const QString& skinfile) {
    return skinfile.compare(u"default", Qt::CaseInsensitive) == 0;
}

QImage chooseSkin(QString& skinfile, const QImage& builtIn) {
    // A relative name would be looked up in whatever folder the program was started from.
    if (isBuiltInSkinName(skinfile) || !skinfile.startsWith(u'/'))
        return builtIn;
    SkinFile status = SkinFile::NotAFile;
    const QImage picture = readSkinFile(skinfile, &status);
    if (status == SkinFile::NotAPicture)
        skinfile = QStringLiteral("default");
    return picture.isNull() ? builtIn : picture;
}

QString userSkinFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/vopakidock/skins");
}

QStringList skinFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
    const QString user = userSkinFolder();
    if (!user.isEmpty() && QDir(user).canonicalPath() != QDir(folders[0]).canonicalPath())
        folders.append(user);
    return folders;
}

QStringList listSkinFiles(const QStringList& folders) {
    QMap<QString, QString> byName; // file name -> path
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        // Plain files and links to them; FIFOs, devices and folders named so are not offered. The name is
        // compared by hand: a name filter of QDir brings in the regular expression engine (about 0.5 MB).
        const QDir dir(folder, QString(), QDir::NoSort, QDir::Files);
        for (const QFileInfo& file : dir.entryInfoList()) {
            if (file.fileName().endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
                byName.insert(file.fileName(), file.absoluteFilePath());
        }
    }
    QStringList names = byName.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b; // names that differ only in case keep one order too
    });
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(byName.value(name));
    return paths;
}
