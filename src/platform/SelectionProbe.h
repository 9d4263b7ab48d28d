#pragma once

#include <QByteArray>

// Asks the owner of the CLIPBOARD selection for the list of its formats, on a connection of its own
// to the display, and waits a bounded time for the answer. Qt's own clipboard reads wait five seconds
// for an owner that never answers, with the program's window frozen meanwhile; asking first keeps such
// an owner from holding the launcher up.
namespace selectionprobe {

enum class Owner {
    None,    // nobody holds the clipboard
    Answers, // its owner answered (or the display could not be asked: the reader may try itself)
    Silent,  // its owner did not answer in time
};

Owner clipboardOwner(const QByteArray& displayName, int timeoutMs);

} // namespace selectionprobe
