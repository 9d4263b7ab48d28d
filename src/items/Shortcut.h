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

// Writes folder + name + ".desktop" starting the target in the working folder, with the target's first
// icon, replacing an existing file of that name (its other entries stay). A "/" in the name becomes
// "_", so the file always lands in the folder. Returns false when nothing could be written (an empty
// name, a folder without write access).
bool makeShortcut(const QString& target, const QString& name, const QString& folder,
                  const QString& workingFolder);
