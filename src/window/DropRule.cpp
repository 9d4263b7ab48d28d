/*
 * Turns the bytes of a drop into local file paths and decides what a slot does with them.
 * readUriList splits a text/uri-list payload into lines and hands each to readAddress, which keeps
 * absolute file addresses of this machine and percent-decodes them into paths. plan then maps the
 * slot's kind and folder-drop mode to an action on those paths. takesDrops answers the same
 * question without files, so its switch and plan's must stay in step.
 */
#include "window/DropRule.h"

#include "items/Module1.h"

#include <QDir>
#include <QFile>

namespace drop {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A scheme is a letter, then letters, digits, '+', '-' or '.'; a line like "1x:" or "a b:" has no
// scheme, so it is left out rather than refused.
bool isSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

} // namespace

Address readAddress(const QByteArray& raw, const QString& hostName) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#'))
        return {};
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return {};
    for (qsizetype i = 0; i < colon; ++i)
        if (!isSchemeChar(line[i], i == 0))
            return {};
    // Any other valid scheme, such as https, gives Kind::None and is dropped without a message.
    if (line.left(colon).compare("file", Qt::CaseInsensitive) != 0)
        return {};

    const Address refused{Address::Kind::Refused, {}};
    QByteArray rest = line.mid(colon + 1);
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0)
            return refused;
        const QByteArray host = rest.mid(2, slash - 2);
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0 &&
            QString::fromUtf8(host).compare(hostName, Qt::CaseInsensitive) != 0)
            return refused;
        rest = rest.mid(slash);
    }
    // Anything else would be looked up from wherever the launcher happens to run.
    if (!rest.startsWith('/'))
        return refused;

    QByteArray bytes;
    bytes.reserve(rest.size());
    // Percent escapes are decoded byte by byte: "/a%20b" becomes "/a b". The checks on '?', '#'
    // and control characters see the raw bytes, before decoding.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // A query or fragment would silently drop part of the name; raw control characters are no
        // part of an address.
        if (c == '?' || c == '#' || (uchar(c) < 0x20) || c == 0x7f)
            return refused;
        if (c != '%') {
            bytes += c;
            continue;
        }
        // An escape needs two more bytes, so a trailing "%" or "%4" gives high -1. low is read
        // only when high is valid, which keeps rest[i + 2] in range.
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low < 0)
            return refused;
        bytes += char(high * 16 + low);
        i += 2;
    }
    if (bytes.contains('\0'))
        return refused;
    const QString path = QFile::decodeName(bytes);
    // Bytes that do not survive a round trip through the local file-name encoding would name
    // another file once re-encoded.
    if (QFile::encodeName(path) != bytes)
        return refused;
    return {Address::Kind::File, path};
}

Dropped readUriList(const QByteArray& uriList, const QString& hostName) {
    Dropped dropped;
    // A CRLF list works too, because readAddress trims the '\r'. Blank and comment lines reach
    // neither list.
    for (const QByteArray& line : uriList.split('\n')) {
        const Address address = readAddress(line, hostName);
        if (address.kind == Address::Kind::File)
            dropped.files << address.path;
        else if (address.kind == Address::Kind::Refused)
            dropped.refused << QString::fromUtf8(line.trimmed());
    }
    return dropped;
}

namespace {

// Compared without a trailing "/" or "." parts.
bool liesIn(const QString& file, const QString& folder) {
    const QString path = QDir::cleanPath(file);
    // Only the direct parent counts: "/f/sub/x" does not lie in "/f", and a name with no slash
    // never does. The strings are compared exactly, without resolving links.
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
        // Example: "/f/a" and "/g/b" dropped on a folder slot at "/f/" give Move of "/g/b" only.
        // When every file already lies there, the plan is Nothing.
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

bool takesDrops(int32_t appFlag, int32_t folderdropfilemode) {
    switch (appFlag) {
    case kindEmpty:
    case kindApplication:
    case kindRecycleBin:
    case kindDeleteForever:
        return true;
    case kindFolder:
        return folderdropfilemode == 0 || folderdropfilemode == 1;
    default:
        return false;
    }
}

FileRole roleOf(const QString& path, bool executableProgram) {
    const QString extension = getExtension(path);
    // The shortcut test comes first, so a .desktop file counts as a shortcut even when it is
    // executable.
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
    // Only an empty working folder falls back to the target's folder; any other is used as given.
    item.appDefaultFolder = workingDirectory.isEmpty() ? getFolderPart(target) : workingDirectory;
    return item;
}

} // namespace drop
