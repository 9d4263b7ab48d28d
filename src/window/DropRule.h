#pragma once

#include "items/AppItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>

// What files dropped on a slot do. Pure decisions: what is on the disk is looked at by the caller.
namespace drop {

enum class Action {
    Nothing,
    Register,      // the one dropped file registers a program on the empty slot
    OpenWith,      // each file is handed to the slot's program
    Copy,          // into the slot's folder
    Move,          // into the slot's folder
    Trash,         // to the desktop's trash
    DeleteForever, // deleted after a question
};

struct Plan {
    Action action = Action::Nothing;
    QStringList files; // what the action works on, in the order dropped
    bool operator==(const Plan&) const = default;
};

// The local files of a drop's address list, in order: file: addresses only, everything else left out.
QStringList localFiles(const QList<QUrl>& urls);

// What the files dropped on a slot of the given kind, path and folder-drop mode do. A move leaves out
// the files that already lie in the slot's folder: moving a file onto itself would lose it.
Plan plan(int32_t appFlag, const QString& appPath, int32_t folderdropfilemode, const QStringList& files);

// How a file dropped on an empty slot names its program.
enum class FileRole {
    Shortcut, // .lnk or .desktop: its target
    Program,  // an executable program: itself
    Other,    // registers nothing
};
FileRole roleOf(const QString& path, bool executableProgram);

// The slot a registration by dropping makes of an existing target: an application starting the
// target in the shortcut's working folder, or the target's own folder when it names none. The icon
// fields are the caller's.
AppItem registeredItem(const QString& target, const QString& workingDirectory);

} // namespace drop
