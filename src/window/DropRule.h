#pragma once

#include "items/AppItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// What one line of a drop's address list (text/uri-list) names.
struct Address {
    enum class Kind {
        None,    // no file address (blank, a comment, a web address): left out
        File,    // a file of this computer: `path`
        Refused, // a file address that names no path of this computer exactly as it stands
    };
    Kind kind = Kind::None;
    QString path;
    bool operator==(const Address&) const = default;
};

// Reads one address from the bytes the source sent. Taken are absolute file addresses of this
// computer: no host, "localhost" or `hostName`. Refused are relative ones, other hosts, a query or a
// fragment, a broken escape, a control character, a NUL once decoded, and a name whose bytes would
// not come back the same from the path (not UTF-8): the path is kept exactly as the bytes it names.
Address readAddress(const QByteArray& line, const QString& hostName);

struct Dropped {
    QStringList files;   // in the order dropped
    QStringList refused; // the refused addresses, as sent, for the message
    bool operator==(const Dropped&) const = default;
};

// A drop's address list (text/uri-list bytes), line by line.
Dropped readUriList(const QByteArray& uriList, const QString& hostName);

// What the files dropped on a slot of the given kind, path and folder-drop mode do. A move leaves out
// the files that already lie in the slot's folder: moving a file onto itself would lose it.
Plan plan(int32_t appFlag, const QString& appPath, int32_t folderdropfilemode, const QStringList& files);

// Whether a slot of the given kind acts on dropped files at all in the given folder-drop mode.
bool takesDrops(int32_t appFlag, int32_t folderdropfilemode);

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
