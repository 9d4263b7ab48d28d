#pragma once

#include <QObject>
#include <QString>

#include <array>

// The eight ClipMemo texts and their place in the settings file ([clipmemo] memo0 to memo7). Every
// change goes through here and is written at once; the window's tabs, their menu, the edit dialog
// and the settings dialog all read and change the memos through the one object, clipMemos.
class ClipMemo : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 8;
    // The most a memo takes, in bytes of UTF-8: some 21,000 Japanese characters, pages of text. A memo
    // is a text to paste again; all of them live in the settings file, which every start reads and
    // every change writes whole, and the edit dialog and the settings dialog show a memo in a text box
    // whose wrapping time grows with the square of a line's length (a line of 64 KB takes a third of a
    // second there, one of 256 KB seven seconds).
    static constexpr qint64 kMaxBytes = 64 * 1024;
    // The message refusing a text of at least `size` bytes for a memo.
    static QString tooLargeMessage(qint64 size);

    // Reads the eight texts from the settings file (a missing key is an empty text).
    void load();

    // Memo i; an empty text for a deleted memo and for an index out of range.
    const QString& operator[](int i) const;
    bool isEmpty(int i) const { return (*this)[i].isEmpty(); }

    // Memo i becomes the text, exactly as given, and is written.
    void setText(int i, const QString& text);
    // Writes memo i as it stands (using a memo writes it again, unchanged).
    void write(int i);
    // Deletes memo i: it holds no text, and its key goes from the file until it is given one again.
    void remove(int i);

Q_SIGNALS:
    // Memo i has a new text (or none).
    void changed(int i);

private:
    static bool valid(int i) { return i >= 0 && i < kCount; }

    std::array<QString, kCount> m_texts;
    std::array<bool, kCount> m_deleted{};
};

// The process-wide memos, loaded at start-up.
extern ClipMemo clipMemos;
