#include "window/DropRule.h"

#include "items/Module1.h"

#include <QDir>

namespace drop {

QStringList localFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

namespace {

// Compared without a trailing "/" or "." parts.
bool liesIn(const QString& file, const QString& folder) {
    const QString path = QDir::cleanPath(file);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QString parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
    return parent == QDir::cleanPath(folder);
}

} // namespace

Plan plan(int32_t appFlag, const QString& appPath, int32_t folderdropfilemode, const QStringList& files) {
    if (files.isEmpty())
        return {};
    switch (appFlag) {
    case kindEmpty:
        // One program at a time: a list is not a registration.
        return files.size() == 1 ? Plan{Action::Register, files} : Plan{};
    case kindApplication:
        return {Action::OpenWith, files};
    case kindFolder:
        if (folderdropfilemode == 0)
            return {Action::Copy, files};
        if (folderdropfilemode == 1) {
            QStringList moved;
            for (const QString& f : files)
                if (!liesIn(f, appPath))
                    moved << f;
            return moved.isEmpty() ? Plan{} : Plan{Action::Move, moved};
        }
        return {};
    case kindRecycleBin:
        return {Action::Trash, files};
    case kindDeleteForever:
        return {Action::DeleteForever, files};
    default: // documents, volume buttons and the kinds never offered take no drops
        return {};
    }
}

FileRole roleOf(const QString& path, bool executableProgram) {
    const QString extension = getExtension(path);
    if (extension == u"lnk" || extension == u"desktop")
        return FileRole::Shortcut;
    return executableProgram ? FileRole::Program : FileRole::Other;
}

AppItem registeredItem(const QString& target, const QString& workingDirectory) {
    AppItem item;
    item.appPath = target;
    item.appToolTip = removeExtension(getFileNamePart(target));
    item.appFlag = kindApplication;
    item.appiconFlag = 1;
    item.appiconNum = 0;
    item.appExecutionOption = 0;
    item.appDefaultFolder = workingDirectory.isEmpty() ? getFolderPart(target) : workingDirectory;
    return item;
}

} // namespace drop
