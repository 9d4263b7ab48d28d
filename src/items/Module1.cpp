#include "items/Module1.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "items/GioLibrary.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const { gio()->g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// Only once gio() has been found.
GCharPtr contentTypeOf(const QByteArray& localPath) {
    GObjectPtr<GFile> file(gio()->g_file_new_for_path(localPath.constData()));
    GError* rawError = nullptr;
    GObjectPtr<GFileInfo> info(gio()->g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                        G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    GErrorPtr error(rawError);
    if (info) {
        if (const char* type = gio()->g_file_info_get_content_type(info.get()))
            return GCharPtr(g_strdup(type));
    }
    // The name alone still says something when the file cannot be looked into.
    return GCharPtr(gio()->g_content_type_guess(localPath.constData(), nullptr, 0, nullptr));
}

} // namespace

QString getFolderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString getFileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString getExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot == path.size() - 1)
        return kNone;
    return path.mid(dot + 1).toLower();
}

QString removeExtension(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype firstNonDot = nameStart;
    while (firstNonDot < path.size() && path[firstNonDot] == u'.')
        ++firstNonDot;
    const qsizetype dot = path.lastIndexOf(u'.');
    // Leading dots mark a hidden name (".bashrc", ".."), not an extension.
    if (dot < firstNonDot)
        return path;
    return path.left(dot);
}

QString trimAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool fileExists(QString& path) {
    if (path.isEmpty())
        return false;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // Opened without blocking and checked on the open descriptor: a FIFO would otherwise wait for a
    // writer, and the type cannot change between the check and the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool isExecutableProgram(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool candidate = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
    ::close(fd);
    if (!candidate || ::access(local.constData(), X_OK) != 0 || !gio())
        return false;
    const GCharPtr type = contentTypeOf(local);
    return type && gio()->g_content_type_can_be_executable(type.get());
}

QString getShortPath(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

QString getSystemFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/system");
}

QString getWindowsFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/applications");
}

QString getStartupFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

QString findAssociatedProgram(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path) || !gio())
        return kNone;
    const QByteArray localPath = QFile::encodeName(path);
    const GCharPtr type = contentTypeOf(localPath);
    if (!type)
        return kNone;
    GObjectPtr<GAppInfo> app(gio()->g_app_info_get_default_for_type(type.get(), FALSE));
    if (!app)
        return kNone;
    const char* executable = gio()->g_app_info_get_executable(app.get());
    if (!executable || !*executable)
        return kNone;
    const GCharPtr resolved(g_find_program_in_path(executable));
    if (!resolved)
        return kNone;
    return QFile::decodeName(resolved.get());
}

QString makeFileList(const QStringList& paths) {
    QString list;
    for (const QString& p : paths) {
        list += p;
        list += QChar(0);
    }
    return list;
}

QStringList splitFileList(const QString& fileList) {
    return fileList.split(QChar(0), Qt::SkipEmptyParts);
}
