#pragma once

#include <QString>

// The desktop's file types and default applications.
namespace desktopapps {
// The full path of the program that the desktop opens the existing file `path` with (its default
// application for the file's type, found on PATH); empty when there is none or it cannot be told.
QString defaultProgramFor(const QString& path);
} // namespace desktopapps
