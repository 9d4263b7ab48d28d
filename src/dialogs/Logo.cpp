#include "dialogs/Logo.h"

#include <QImageReader>

// Outside any namespace: the macro declares the resource's function where it stands.
static void initLogo() {
    Q_INIT_RESOURCE(logo);
}

QPixmap productLogo() {
    initLogo();
    // Through an image: a pixmap loaded by its file name would stay in the pixmap cache after its
    // window has gone. Read by the PNG reader alone: left to guess, Qt loads every image plugin (2 MB).
    QImageReader reader(QStringLiteral(":/logo.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap logo = QPixmap::fromImage(reader.read());
    logo.setDevicePixelRatio(2);
    return logo;
}
