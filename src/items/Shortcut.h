#pragma once

#include <QString>

// What a shortcut file says, as text: a freedesktop .desktop file, a Windows .lnk file (read only) or
// a .url file. Fields are empty when the file does not say them or is not a shortcut.
struct ShortcutInfo {
    QString Arguments;
    QString Description;
    QString FullName;
    QString IconLocation; // icon file, ", " and icon index
    QString Hotkey;
    QString TargetPath;
    QString WindowStyle;
    QString WorkingDirectory;
    bool operator==(const ShortcutInfo&) const = default;
};

// Reads a shortcut. A path whose last four characters (in lower case) are not ".lnk" or ".url", and
// that does not end in ".desktop", gets ".lnk" appended first.
ShortcutInfo readShortcut(const QString& path);

// The file makeShortcut writes for `name` in `folder`: folder + name + ".desktop", a "/" in the name
// as "_", so that the file always lands in the folder. Empty for an empty name or folder.
QString shortcutPath(const QString& name, const QString& folder);

enum class ShortcutPlace {
    Free,  // nothing there
    Own,   // an entry that makeShortcut wrote
    Taken, // anything else: another program's entry, the user's own, a folder, a link
};
ShortcutPlace shortcutPlace(const QString& path);

// Writes a new entry, named `name`, that starts the target in the working folder with the target's
// icon, as shortcutPath(fileName, folder), `fileName` being `name` when empty. A file there is replaced
// whole. Returns false when nothing could be written (an empty name, a folder without write access).
bool makeShortcut(const QString& target, const QString& name, const QString& folder,
                  const QString& workingFolder, const QString& fileName = QString());
