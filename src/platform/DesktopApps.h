#pragma once

#include <QString>
#include <QStringList>

// The desktop's file types and default applications.
namespace desktopapps {
// The full path of the program that the desktop opens the existing file `path` with (its default
// application for the file's type, found on PATH); empty when there is none or it cannot be told.
QString defaultProgramFor(const QString& path);
// Whether the desktop says the file's content type can be run (a binary or a script).
bool typeCanBeRun(const QString& path);
// Starts the application of the desktop entry file `path`; false when it is none or does not start.
// The variables named in `unset` do not reach it.
bool launchDesktopEntry(const QString& path, const QStringList& unset);
// Opens an address (a URI) with the desktop's default handler for it; false when there is none or it
// does not start. The variables named in `unset` do not reach the handler.
bool openWithDefaultHandler(const QString& uri, const QStringList& unset);
} // namespace desktopapps
