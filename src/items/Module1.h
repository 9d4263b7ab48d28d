#pragma once

#include <QString>
#include <QStringList>

// Path, file and desktop helpers shared by the whole program. Paths use "/" as the separator.

// What several helpers give when there is nothing to give.
inline const QString kNone = QStringLiteral("none");

// The text up to and including the last "/"; empty when there is none ("/usr/bin/x" gives "/usr/bin/").
QString getFolderPart(const QString& path);
// The text after the last "/"; the whole text when there is none.
QString getFileNamePart(const QString& path);
// The text after the last "." of the whole text (folders included), in lower case; "none" when there is
// no "." or nothing follows it.
QString getExtension(const QString& path);
// The path without the extension of its last component.
QString removeExtension(const QString& path);
// The text before the first NUL.
QString trimAtNull(const QString& text);

// True when the path is a file that can be opened for reading. A trailing "/" is removed, also from
// the caller's variable. Folders and empty paths give false.
bool fileExists(QString& path);
// True for a program of this system: a regular file with the execute permission whose content type the
// desktop says can be run (a binary or a script).
bool isExecutableProgram(const QString& path);
// The path itself when it exists, else empty.
QString getShortPath(const QString& path);
// Folder of the built-in stock icon library ("/shell32.dll" appended names the library).
QString getSystemFolder();
// Folder where a shortcut makes a program startable by name from the desktop's launcher.
QString getWindowsFolder();
// The user's autostart folder; empty when it cannot be had.
QString getStartupFolder();
// Full path of the program the desktop opens the document with; "none" when there is none.
QString findAssociatedProgram(const QString& path);
