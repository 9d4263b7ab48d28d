#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// A classic "[section] / key=value" profile file, read and written the way the settings have always
// behaved: names match without regard to case, the first of two equal sections or keys wins, every
// line the program does not understand is kept as it was, and integers are the value's leading digits.
//
// Beyond that nothing is lost: a write replaces the file atomically and keeps its permissions (a new
// file is private), values of any length and with line breaks read back exactly (see encodeValue),
// new text is written as UTF-8, and each line is decoded on its own (see decodeLines), so that a
// line the program does not change keeps its text. Only a plain file is read or written: a FIFO, a
// device or a folder of that name is left alone, and a file its permissions keep from the user is
// never replaced (changes then stay in memory).
class ProfileFile {
public:
    explicit ProfileFile(QString path);

    // A file of gigabytes is no settings file: it is read as empty and never written over.
    static constexpr qsizetype kMaxSize = qsizetype(1) << 30;

    const QString& path() const { return m_path; }

    // Reads go through a parse that is kept between calls and checked against the file's size,
    // modification time and inode on every call, so edits by other programs are always seen.
    std::optional<QString> value(const QString& section, const QString& key);
    QString getString(const QString& section, const QString& key, const QString& defaultValue);
    int32_t getInt(const QString& section, const QString& key, int32_t defaultValue);
    // The names of the keys a section holds, in the order of the file, each name once (the first
    // spelling); empty without the section.
    QStringList keys(const QString& section);
    // The number of lines after a section's header up to its last key (0 without the section): at
    // least the number of keys it holds, found without reading them.
    int32_t sectionLength(const QString& section);

    // Writes (or, with no value, deletes) a key. A new section goes at the end of the file, a new key
    // at the end of its section, an existing key is replaced in place. Returns false when the file
    // could not be written; the file is then left as it was. A file the user may not write is left
    // as it is, and the change is kept in memory (true): reads see it until the file changes.
    bool put(const QString& section, const QString& key, const std::optional<QString>& value);
    // Several keys of one section in one write, as if put one after the other.
    bool putMany(const QString& section, const QList<QPair<QString, std::optional<QString>>>& entries);

    // Between beginBatch and endBatch, writes change the parse only, and endBatch writes the file once.
    void beginBatch();
    bool endBatch();

    // The text stored after "=" for a value, and back. Plain values are stored as they are; a value
    // that would not survive a plain line (line breaks, blanks or quotes around it, control
    // characters) is stored as ESC followed by a backslash-escaped form.
    static QString encodeValue(const QString& value);
    static QString decodeValue(const QString& stored);

    // Leading-integer rule of the settings: optional blanks and sign, then decimal digits; no digits
    // gives 0, an empty value the default; values beyond 32 bits saturate.
    static int32_t parseInt(const QString& stored, int32_t defaultValue);

    // Decodes the bytes of a settings file line by line (see decodeLines); a line valid in neither
    // encoding reads as UTF-8 with its bad bytes replaced.
    static QString decodeFileText(const QByteArray& bytes, bool* hadBom = nullptr);

    // The bytes of a settings file with each line in UTF-8 where it can be read: a line that is
    // valid UTF-8 stays as it is, a line that is not is converted from Shift_JIS (CP932) when it is
    // valid there, and a line valid in neither keeps its bytes. One exception keeps files of the
    // older program as they always read: there, a line of short half-width katakana that passes for
    // UTF-8 without a Japanese character is Shift_JIS. A byte-order mark is taken off (hadBom says
    // whether there was one).
    static QByteArray decodeLines(QByteArrayView bytes, bool* hadBom = nullptr);

    enum class ReadStatus { Read, Missing, NotPlain, TooLarge, Unreadable };
    // Reads a file only when it is a plain file (checked on the open descriptor, opened without
    // waiting for a FIFO's writer), and at most `limit` bytes of it: a longer file is TooLarge.
    static ReadStatus readPlainFile(const QString& path, qsizetype limit, QByteArray* bytes);
    // Replaces a file (through a symbolic link: the file it names) with `bytes` in one step, keeping
    // its permissions; a new file is private. False when it could not be written.
    static bool replaceFile(const QString& path, const QByteArray& bytes);
    // Removes the temporary files that replaceFile left beside the file when it was cut short (killed,
    // power lost), as long as they are our own plain files and were last written at least `minAge`
    // seconds ago: a younger one may be the write of another launcher of the same user on another
    // display. Returns how many were removed.
    static int removeLeftoverTemporaries(const QString& path, int minAge = 60);

    // Number of times the file was parsed (for benchmarks and tests of the cache).
    int parseCount() const { return m_parseCount; }

private:
    struct Stamp {
        bool exists = false;
        int64_t size = -1, mtimeNs = -1;
        uint64_t inode = 0, dev = 0;
        uint32_t mode = 0, uid = 0; // a change of permissions is seen too
        bool operator==(const Stamp&) const = default;
    };
    // A line of m_text: where it starts and how long it is, without its "\n" (a CRLF line keeps its
    // "\r", so that each line is written back with the ending it came with).
    struct Line {
        int32_t start = 0, length = 0;
    };
    struct Section {
        int32_t headerLine = -1;
        int32_t lastKeyLine = -1; // last key line, or the header when the section has none
        uint32_t hash = 0;
    };
    // A key of the index: which section, which line, and the hash of section and name.
    struct KeySlot {
        uint32_t hash = 0;
        int32_t section = -1;
        int32_t line = -1; // -1: the slot is free
    };
    struct Name;

    Stamp currentStamp() const;
    void refresh();
    void load(QByteArray text);
    void index();
    QByteArrayView lineAt(int32_t line) const;
    int32_t findSection(const Name& name) const;
    int32_t findKey(int32_t section, const Name& name) const;
    bool hasStoredKey(uint32_t hash, int32_t section, QByteArrayView name) const;
    void addKey(uint32_t hash, int32_t section, int32_t line);
    bool applyPuts(const QString& section, const QList<QPair<QString, std::optional<QString>>>& entries);
    QByteArray serialized() const;
    bool writeText(const QByteArray& text);
    bool mayWrite(); // says once when the file is read-only
    void warnOnce(bool& warned, const char* what);

    QString m_path;
    QByteArray m_encodedPath;
    Stamp m_stamp;
    bool m_loaded = false;
    // The text as UTF-8 (a Shift_JIS file is converted when read), without a byte-order mark, and
    // its index: lines, sections (first occurrence of a name) and keys (first in their section).
    QByteArray m_text;
    QList<Line> m_lines;
    QList<Section> m_sections;
    QList<int32_t> m_sectionSlots; // open addressing over m_sections, -1 free
    QList<KeySlot> m_keySlots;     // open addressing
    int32_t m_keyCount = 0;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_tooLarge = false;
    bool m_untouchable = false; // not a plain file, or one that cannot be read: never written over
    bool m_warnedKind = false, m_warnedReadOnly = false;
    int m_parseCount = 0;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};
