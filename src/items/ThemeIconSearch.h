#pragma once

#include <QString>
#include <QStringList>

// Finding icons of the desktop's icon theme by name, for the icon picker.
namespace icons {

// One icon found: its theme name and the file the desktop's theme gives for it.
struct ThemeIconMatch {
    QString name;
    QString file;
};

// The names of every icon in the installed themes and icon folders, sorted and without repeats. The
// folders are read the first time only.
const QStringList& themeIconNames();

// The icons whose name holds every blank-separated word of `words` (any letter case), names that begin
// with the first word first, at most `limit`; each resolved through the desktop's theme. Nothing for
// blank words.
QList<ThemeIconMatch> searchThemeIcons(const QString& words, qsizetype limit);

} // namespace icons
