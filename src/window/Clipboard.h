#pragma once

#include "platform/SelectionReader.h"

#include <QString>

#include <functional>

class QObject;

// The desktop's clipboard (the CLIPBOARD selection) as text, for the ClipMemo tabs and their menu.
namespace clipboard {

using Result = selectionreader::Result;
using Status = selectionreader::Status;

// Reads the clipboard's text without holding up the program's windows and calls `done` with it on
// `context`'s thread: at once when no other program has to be asked (the clipboard is ours, or the
// platform keeps it in this process), otherwise later, from the event loop, once its owner answered or
// gave up (an owner that does not answer in time, or sends without end, counts as holding no text).
// A text of more than `maxBytes` bytes (UTF-8) is TooLarge and not kept. Copied files, a picture or
// nothing are NoText. `done` is not called when `context` is gone by then.
void readText(QObject* context, qint64 maxBytes, std::function<void(const Result&)> done);

// Whether a read gives a text to take: a text that is not empty, or one too large to take.
inline bool holdsText(const Result& r) {
    return r.status == Status::TooLarge || (r.status == Status::Text && !r.text.isEmpty());
}

// Puts the text on the clipboard in place of whatever it held (an empty text too). The program serves
// it to other programs until one of them takes the clipboard.
void setText(const QString& text);

} // namespace clipboard
