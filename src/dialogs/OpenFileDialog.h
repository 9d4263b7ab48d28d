#pragma once

#include <QString>

class QWidget;

// The open-file dialog for filters that name more than file-name patterns: a pattern "+x" stands for
// files with the execute permission (this system's programs carry no extension). The filter is the
// open-file dialog's (description, patterns, each followed by a NUL); descriptions are shown as they
// are. Returns the chosen file, or empty when cancelled.
QString openFileWithProgramFilter(QWidget* owner, const QString& filter, const QString& initialFolder,
                                  const QString& title);

// True when the filter holds a "+x" pattern.
bool filterNamesPrograms(const QString& filter);
