#include "settings/INICont.h"

#include "settings/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

QString g_override;
std::unique_ptr<ProfileFile> g_file;

QString computeIniFileName() {
    const QString folder = QCoreApplication::applicationDirPath();
    const bool writable = !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    return INICont::iniFileNameFor(folder, writable,
                                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                   getWindowsUserName());
}

} // namespace

QString getWindowsUserName() {
    // The effective user cannot change while the program runs; look it up once.
    static const QString name = [] {
        const struct passwd* pw = ::getpwuid(::geteuid());
        return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }();
    return name;
}

QString INICont::iniFileNameFor(const QString& programFolder, bool programFolderWritable,
                                const QString& configHome, const QString& userName) {
    QString folder = programFolderWritable ? programFolder : configHome + QStringLiteral("/vopakidock");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + userName + QStringLiteral(".ini");
}

ProfileFile& INICont::settingsFile() {
    // The program folder, its writability and the login do not change while the program runs: the
    // name is worked out once.
    if (g_file)
        return *g_file;
    const QString name = g_override.isEmpty() ? computeIniFileName() : g_override;
    {
        g_file = std::make_unique<ProfileFile>(name);
        if (g_override.isEmpty()) // the per-user folder may not exist yet
            QDir().mkpath(QFileInfo(name).absolutePath());
    }
    return *g_file;
}

void INICont::setIniFileNameOverride(const QString& path) {
    g_override = path;
    g_file.reset();
}

QString getIniFileName() {
    return INICont::settingsFile().path();
}

int32_t getIniInt(const QString& section, const QString& key, int32_t defaultValue) {
    return INICont::settingsFile().getInt(section, key, defaultValue);
}

QString getIniString(const QString& section, const QString& key, const QString& defaultValue) {
    return INICont::settingsFile().getString(section, key, defaultValue);
}

bool putIniString(const QString& section, const QString& key, const std::optional<QString>& value) {
    return INICont::settingsFile().put(section, key, value);
}

bool putIniStrings(const QString& section, const IniEntries& entries) {
    return INICont::settingsFile().putMany(section, entries);
}
