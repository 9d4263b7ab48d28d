/*
 * Answers questions about files through GIO, reached via gio(): a file's content type, the program
 * that opens it by default, and whether the type can be run. It also starts desktop entries and
 * URIs under a launch context that removes the named environment variables. Each public function
 * returns empty or false when GIO could not be loaded, before calling any GIO function. GObjects,
 * GLib strings and errors are held in unique_ptr wrappers so each early return releases them.
 */
#include "platform/DesktopApps.h"

#include "platform/GioLibrary.h"

#include <QFile>

#include <memory>

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object)
            gio()->g_object_unref(object);
    }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter {
    // g_free and g_error_free come from GLib itself, which the toolkit brings, so these two
    // deleters work without gio().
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
    // Taking ownership at once frees any error whether or not the query worked; its message is not
    // used.
    GErrorPtr error(rawError);
    if (info) {
        if (const char* type = gio()->g_file_info_get_content_type(info.get()))
            return GCharPtr(g_strdup(type));
    }
    // The name alone still says something when the file cannot be looked into.
    return GCharPtr(gio()->g_content_type_guess(localPath.constData(), nullptr, 0, nullptr));
}

// Only once gio() has been found.
GObjectPtr<GAppLaunchContext> launchContext(const QStringList& unset) {
    GObjectPtr<GAppLaunchContext> ctx(gio()->g_app_launch_context_new());
    for (const QString& name : unset)
        gio()->g_app_launch_context_unsetenv(ctx.get(), name.toUtf8().constData());
    return ctx;
}

} // namespace

namespace desktopapps {

QString defaultProgramFor(const QString& path) {
    if (!gio())
        return {};
    const QByteArray localPath = QFile::encodeName(path);
    const GCharPtr type = contentTypeOf(localPath);
    if (!type)
        return {};
    // FALSE: the application only has to be the default for the type; it need not accept URIs.
    GObjectPtr<GAppInfo> app(gio()->g_app_info_get_default_for_type(type.get(), FALSE));
    if (!app)
        return {};
    const char* executable = gio()->g_app_info_get_executable(app.get());
    if (!executable || !*executable)
        return {};
    // GIO may give a bare command such as "gedit"; the PATH search turns it into a full path like
    // /usr/bin/gedit, or into null when it is not on PATH. The executable string itself belongs to
    // the app info and is not freed here.
    const GCharPtr resolved(g_find_program_in_path(executable));
    if (!resolved)
        return {};
    return QFile::decodeName(resolved.get());
}

bool typeCanBeRun(const QString& path) {
    if (!gio())
        return false;
    const GCharPtr type = contentTypeOf(QFile::encodeName(path));
    return type && gio()->g_content_type_can_be_executable(type.get());
}

bool launchDesktopEntry(const QString& path, const QStringList& unset) {
    if (!gio())
        return false;
    GObjectPtr<GDesktopAppInfo> app(
        gio()->g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
    if (!app)
        return false;
    auto ctx = launchContext(unset);
    // A desktop entry's application is a GAppInfo (an interface of the same object).
    return gio()->g_app_info_launch(reinterpret_cast<GAppInfo*>(app.get()), nullptr, ctx.get(), nullptr);
}

bool openWithDefaultHandler(const QString& uri, const QStringList& unset) {
    if (!gio())
        return false;
    auto ctx = launchContext(unset);
    GError* rawError = nullptr;
    const bool ok = gio()->g_app_info_launch_default_for_uri(uri.toUtf8().constData(), ctx.get(), &rawError);
    GErrorPtr error(rawError);
    return ok;
}

} // namespace desktopapps
