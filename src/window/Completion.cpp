/*
 * Completes the command box from the history one key at a time. The first key matching the next
 * character of an entry that shares the typed prefix starts a completion. Later keys follow that
 * entry while they match, and a mismatch searches all entries again from the selection start.
 * Positions into strings are 1-based, while selStart counts the characters before the selection.
 */
#include "window/Completion.h"

namespace {

bool sameLetter(QChar a, QChar b) {
    // Letters match regardless of case.
    return a == b || a.toUpper() == b.toUpper();
}

// The character at a 1-based position, or nothing past the end.
QChar charAt(const QString& s, int pos1) {
    return pos1 >= 1 && pos1 <= s.size() ? s[pos1 - 1] : QChar();
}

bool samePrefix(const QString& a, const QString& b, int n) {
    return n <= 0 || QStringView(a).left(n) == QStringView(b).left(n);
}

// History entry i (1-based); past the end, the empty text.
QString entry(const QStringList& history, int32_t i) {
    return i >= 1 && i <= history.size() ? history[i - 1] : QString();
}

} // namespace

bool completeKey(QChar k, BoxState& box, CompletionState& st, const QStringList& history) {
    const int32_t count = static_cast<int32_t>(history.size());

    if (!st.historyCompleting) {
        // The first selStart characters must match exactly, and the entry needs a character right
        // after the whole text. For example, text "no" with the caret at 2 and key 't' starts on
        // "notepad".
        for (st.completionIndex = 1; st.completionIndex <= count; ++st.completionIndex) {
            const QString& h = history[st.completionIndex - 1];
            const QChar next = charAt(h, static_cast<int>(box.text.size()) + 1);
            if (samePrefix(box.text, h, box.selStart) && !next.isNull() && sameLetter(next, k)) {
                st.historyCompleting = true;
                break;
            }
        }
        if (!st.historyCompleting)
            return false;
    }

    // Go on with the entry being completed.
    {
        const QString h = entry(history, st.completionIndex);
        const int L = static_cast<int>(box.text.size());
        const int S = box.selLength;
        // This is the character after the unselected part. For "notepad" with selStart 2 and
        // selLength 5 it is position 3, 't', so key 't' gives selStart 3 and selLength 4.
        const QChar c = charAt(h, L - S + 1);
        if (!c.isNull() && sameLetter(c, k)) {
            // In an empty box the whole entry appears, with the selection after its first
            // character.
            if (L == 0) {
                box.text = h;
                box.selStart = 1;
            } else if (S == 0) {
                box.text = h;
                box.selStart = L + 1;
            } else {
                box.selStart += 1;
            }
            box.selLength = static_cast<int>(h.size()) - box.selStart;
            return true;
        }
    }

    // Look again over all entries.
    for (st.completionIndex = 1; st.completionIndex <= count; ++st.completionIndex) {
        const QString& h = history[st.completionIndex - 1];
        const int p = box.selStart + 1;
        if (!samePrefix(box.text, h, box.selStart))
            continue;
        const QChar c = charAt(h, p);
        if (!c.isNull() && sameLetter(c, k)) {
            st.historyCompleting = true;
            const int s0 = box.selStart;
            box.text = h;
            box.selStart = s0 + 1;
            box.selLength = static_cast<int>(box.text.size()) - box.selStart;
            return true;
        }
        st.historyCompleting = false;
    }
    return false;
}
