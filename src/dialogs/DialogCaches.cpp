#include "dialogs/DialogCaches.h"

#include "items/IconLoaderPrivate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QTimer>

#include <malloc.h>

namespace {

int g_open = 0;

// The digits QPixmap::load puts into the names of the files it keeps in the pixmap cache: each byte of
// the value in memory order, low half first.
template <typename T> QString cacheDigits(T value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    QString digits;
    const auto* byte = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i, ++byte)
        digits.append(QChar(kDigits[*byte & 0xf])).append(QChar(kDigits[*byte >> 4]));
    return digits;
}

// The style draws a group box's frame from a picture it loads by file name with QPixmap, which asks
// every image format plugin of the system whether it reads the file: about 2 MB of libraries loaded
// for one small PNG picture. Read here once by its own reader and put into the pixmap cache (again after
// each clearing) under the name QPixmap::load looks for, the style takes it from there. Should that name
// ever differ, the style reads the picture itself, as before.
struct StylePicture {
    QString key;
    QPixmap picture;
};
StylePicture* g_style = nullptr;
bool g_styleRead = false;

StylePicture* readStylePicture() {
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    auto* made = new StylePicture{QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
                                      cacheDigits(uint(info.lastModified().toSecsSinceEpoch())) +
                                      cacheDigits(quint64(info.size())) + cacheDigits(uint(0)), // 0: a pixmap
                                  QPixmap::fromImage(image)};
    qAddPostRoutine([] { // a pixmap must not outlive the application
        delete g_style;
        g_style = nullptr;
    });
    return made;
}

void loadStylePictures() {
    if (!g_styleRead) {
        g_styleRead = true;
        g_style = readStylePicture();
    }
    QPixmap cached;
    if (g_style && !QPixmapCache::find(g_style->key, &cached))
        QPixmapCache::insert(g_style->key, g_style->picture);
}

void releaseCaches() {
    if (g_open > 0)
        return;
    QPixmapCache::clear();
    if (const icons::IconTheme* theme = icons::IconTheme::systemIfMade())
        theme->forgetFolderListings();
    // What was freed lies between blocks still in use; without this the heap keeps its pages.
    malloc_trim(0);
}

} // namespace

OpenDialog::OpenDialog() {
    if (g_open++ == 0)
        loadStylePictures();
}

OpenDialog::~OpenDialog() {
    // After the event loop has deleted what the closing dialog left to it.
    if (--g_open == 0)
        QTimer::singleShot(0, [] { releaseCaches(); });
}

int OpenDialog::count() {
    return g_open;
}
