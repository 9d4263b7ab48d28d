#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

// Completion of the command box from the history of commands that ran, one keystroke at a time.
// The completed tail is selected, so that the next key either continues it or replaces it.
struct CompletionState {
    bool historyCompleting = false;
    int32_t completionIndex = 0; // 1-based into the history; may stand one past the last entry
};

// The box as a keystroke sees it: its text, and the selection (or the caret when nothing is selected).
struct BoxState {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const BoxState&) const = default;
};

// One typed character k (already turned into BackSpace, 8, where Ctrl+B stands for it). Returns true
// when the key was taken by the completion (it is not typed then) and the box becomes `box`; false
// when the key is typed as usual.
bool completeKey(QChar k, BoxState& box, CompletionState& state, const QStringList& history);
