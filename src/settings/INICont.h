#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

class ProfileFile;

// Access to the per-user settings file. Every persistent value goes through these four calls.

// Login name of the effective user; empty when it cannot be found.
QString getWindowsUserName();

// Full path of the settings file: the program folder plus login name plus ".ini" when the program
// folder is writable (a portable install), otherwise the per-user configuration folder.
QString getIniFileName();

int32_t getIniInt(const QString& section, const QString& key, int32_t defaultValue);
QString getIniString(const QString& section, const QString& key, const QString& defaultValue);
// A value of std::nullopt deletes the key. Returns false when the file could not be written.
bool putIniString(const QString& section, const QString& key, const std::optional<QString>& value);
// Several keys of one section written at once, with the effect of one putIniString after the other.
using IniEntries = QList<QPair<QString, std::optional<QString>>>;
bool putIniStrings(const QString& section, const IniEntries& entries);

namespace INICont {

// The install step leaves this file beside the program. An installed copy keeps every user's settings
// in the user's own folder, even when its program folder can be written (run by root): a file left in
// /usr/lib would outlive the package and be shared by whoever runs it as root.
inline constexpr char kInstalledMarker[] = "vopakidock.installed";

// Whether the settings file lives in the program folder: a copy that was not installed (a build
// folder, a folder the user unpacked) whose folder the user can write.
bool keepsSettingsBeside(const QString& programFolder);

// The rule behind getIniFileName, given its inputs.
QString iniFileNameFor(const QString& programFolder, bool besideProgram, const QString& configHome,
                       const QString& userName);

// When the settings are not kept beside the program but its folder holds the user's file, that is the one
// the user meant: it is copied once to the per-user file (which is then used), and left as it is.
// True when it was copied now; nothing is copied over a per-user file that exists already.
bool adoptProgramFolderFile(const QString& programFolderFile, const QString& userFile);

// The file object behind the calls above (shared, so that its parse is reused between calls).
ProfileFile& settingsFile();

// Points the settings at another file, for tests; an empty path restores the normal rule.
void setIniFileNameOverride(const QString& path);

} // namespace INICont
