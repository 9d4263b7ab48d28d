#pragma once

#include <QString>
#include <QStringList>
#include <QVersionNumber>

// The versions of the run-time components the program runs on, as loaded in this process: what the
// About page of the settings dialog lists. No widgets; the late-loaded libraries are loaded here when
// they are not yet, to learn whether they can be.
namespace runtimeversions {

// The text of a component that cannot be found, or whose version cannot be read.
inline constexpr const char* kError = "取得エラー";

// A version as the About page shows it: the major number, the minor number with at least two digits,
// and the third number ("6.04.2", "6.00.30"). A missing part counts as 0. kError for a null version
// and for a major or minor number above 65535 (each is half of a 32-bit word in that form).
QString versionText(const QVersionNumber& v);

// The version a shared library's file name carries after ".so." ("libxcb.so.1.1.0" gives 1.1.0);
// null when the name has none, or more than numbers follow.
QVersionNumber fileNameVersion(const QString& path);

// The version of the file behind a shared library this process has loaded under `soname`, read from
// the name of the file its link leads to; null when no library of that name is loaded. Loads nothing.
QVersionNumber loadedFileVersion(const char* soname);

// The run-time components, by the file names shown, in the order shown.
QStringList runtimeComponents();

// The version text of one component by its file name: from the component itself where it tells its
// version (Qt, GLib, the sound server's client library, the C library), otherwise from the name of
// the file loaded; kError when it cannot be found. A name not among the components is looked up as
// a loaded library.
QString getFileVersionText(const QString& fileName);

// One line per component: the file name, " : " and its version text.
QStringList runtimeVersionLines();

} // namespace runtimeversions
