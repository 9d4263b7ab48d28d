#include "window/Skin.h"

#include <QFileInfo>
#include <QImageReader>

QImage chooseSkin(QString& skinfile, const QImage& builtIn) {
    if (skinfile == u"default" || !QFileInfo(skinfile).isFile())
        return builtIn;
    QImageReader reader(skinfile);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        skinfile = QStringLiteral("default");
        return builtIn;
    }
    return picture;
}
