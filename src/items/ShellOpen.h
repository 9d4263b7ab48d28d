#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>

// Opens a path, document, folder or web address the way the desktop does:
// an address with a scheme goes to the desktop's handler for that scheme; a folder opens in the file
// manager; an executable file is started; any other file opens with its default application; a bare
// name found on PATH is started. Nothing goes through a shell. A show command of 0 becomes 1 (normal
// window). Returns true when something was opened or started.
bool shellOpen(QString& path, int32_t& showCommand);

namespace shell {

// Opens what the user typed into the command box. Typed text never names a file in the launcher's own
// working folder (wherever it was started from): a path from "/" is opened as shellOpen opens it, a
// leading "~/" is the home folder, an address goes to its handler, a bare name is a program on PATH,
// and any other relative path opens nothing. Returns true when something was opened or started.
bool openTyped(const QString& text);
// Typed text as a path: a leading "~/" (or "~" alone) is the home folder; anything else as it is.
QString typedPath(const QString& text);

enum class StartResult { Started, NotFound, Failed };

// Starts a program detached from the launcher (it outlives it), with its arguments as they are and in
// the given working folder (when that is not an existing folder: the program's own folder, else home).
// A bare name is looked up on PATH.
StartResult startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);

// Launches a .desktop file as the desktop would.
bool launchDesktopFile(const QString& path);

// Opens a file or folder with the desktop's default application for it.
bool openWithDefaultApplication(const QString& path);
// Opens a URI with the desktop's handler for its scheme.
bool openUri(const QString& uri);

// The environment started programs get: ours, without the variables that only steer this program.
QProcessEnvironment launchEnvironment();

// Splits a command line into arguments as a POSIX shell would (blanks, single and double quotes,
// backslashes) without expanding anything. Unbalanced quotes fall back to a plain split.
QStringList splitCommandLine(const QString& commandLine);

// True for text that starts with a URI scheme such as "https:" or "mailto:".
bool hasUriScheme(const QString& text);

} // namespace shell
