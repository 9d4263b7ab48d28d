#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Reads the text of the CLIPBOARD selection on a connection of its own to the display, with a bound on
// the bytes it takes and on the time its owner may take. Qt's own clipboard reads wait five seconds for
// an owner that never answers, on the program's own connection, with its windows frozen meanwhile; this
// reader blocks only the thread that calls it, and gives up on an owner that hangs or streams without
// end.
namespace selectionreader {

enum class Status {
    Text,     // `text` holds the clipboard's text (it may be empty)
    NoText,   // nobody holds the clipboard, or it holds no text (a picture, copied files)
    TooLarge, // more than the bound: `text` is empty, `size` is at least the text's size in bytes
    NoAnswer, // the owner did not answer in time, or the display could not be reached
};

struct Result {
    Status status = Status::NoText;
    QString text;
    qint64 size = 0; // bytes of the text as sent
};

struct Limits {
    qint64 maxBytes = 0;                       // the most the text may have, in bytes as sent
    int answerMs = 2000;                       // the longest wait for each answer of the owner
    int wholeMs = 10000;                       // the longest the whole reading may take
    const std::atomic<bool>* cancel = nullptr; // when set and true, the reading stops (NoAnswer)
};

// Blocks the calling thread; safe to call from any thread.
Result readClipboardText(const QByteArray& displayName, const Limits& limits);

} // namespace selectionreader
