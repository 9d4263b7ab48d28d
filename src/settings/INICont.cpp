/*
 * Decides where the settings file lives and keeps one ProfileFile for it, through which every
 * getIni and putIni call goes. settingsFile builds that object on first use, from the override
 * path when one is set, and otherwise from the program folder, the login name and the user's
 * configuration folder. setIniFileNameOverride drops the object so that the next call builds it
 * again. When the settings go to the per-user folder, a file with the same login name in the
 * program folder is copied there once.
 */
#include "settings/INICont.h"

#include "settings/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_override;
std::unique_ptr<ProfileFile> g_file;

QString computeIniFileName() {
    const QString folder = QCoreApplication::applicationDirPath();
    const bool beside = INICont::keepsSettingsBeside(folder);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = INICont::iniFileNameFor(folder, beside, configHome, getWindowsUserName());
    // The candidate is the name the file would have beside the program.
    if (!beside && !folder.isEmpty())
        INICont::adoptProgramFolderFile(
            INICont::iniFileNameFor(folder, true, configHome, getWindowsUserName()), name);
    return name;
}

} // namespace

QString getWindowsUserName() {
    // The effective user cannot change while the program runs; look it up once.
    static const QString name = [] {
        const struct passwd* pw = ::getpwuid(::geteuid());
        // A failed lookup gives an empty name, and the file name becomes just ".ini".
        return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }();
    return name;
}

bool INICont::keepsSettingsBeside(const QString& programFolder) {
    if (programFolder.isEmpty())
        return false;
    const QByteArray folder = QFile::encodeName(programFolder);
    // A program folder the user cannot write never holds the settings.
    if (::access(folder.constData(), W_OK) != 0)
        return false;
    struct stat st {};
    const QByteArray marker = folder + '/' + kInstalledMarker;
    // Only a regular file (a link to one counts, since stat follows links) marks an installed
    // copy.
    return !(::stat(marker.constData(), &st) == 0 && S_ISREG(st.st_mode));
}

QString INICont::iniFileNameFor(const QString& programFolder, bool besideProgram, const QString& configHome,
                                const QString& userName) {
    // Worked: configHome "/home/u/.config" and user "u" give "/home/u/.config/vopakidock/u.ini".
    // The slash is added only when missing, so "/opt/app/" and "/opt/app" yield the same name.
    QString folder = besideProgram ? programFolder : configHome + QStringLiteral("/vopakidock");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + userName + QStringLiteral(".ini");
}

bool INICont::adoptProgramFolderFile(const QString& programFolderFile, const QString& userFile) {
    struct stat st {};
    // lstat makes even a dangling link count as present. Any error other than ENOENT also stops
    // the copy.
    if (::lstat(QFile::encodeName(userFile).constData(), &st) == 0 || errno != ENOENT)
        return false; // copied before, or the user's own (a link too)
    QByteArray bytes;
    // A source that is missing, not a plain file, larger than kMaxSize or unreadable copies
    // nothing.
    if (ProfileFile::readPlainFile(programFolderFile, ProfileFile::kMaxSize, &bytes) !=
        ProfileFile::ReadStatus::Read)
        return false;
    // If the folder cannot be made, replaceFile fails and false is returned.
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    if (!ProfileFile::replaceFile(userFile, bytes))
        return false;
    std::fprintf(stderr,
                 "vopakidock: the program folder cannot be written: its settings file %s was copied to %s\n",
                 QFile::encodeName(programFolderFile).constData(), QFile::encodeName(userFile).constData());
    std::fflush(stderr);
    return true;
}

ProfileFile& INICont::settingsFile() {
    // The program folder, its writability and the login do not change while the program runs: the
    // name is worked out once.
    if (g_file)
        return *g_file;
    // An override path is used as given, and only the computed name gets its folder created.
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
    // Dropping the object discards its parsed contents, so the next settingsFile call reads from
    // the new name.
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
