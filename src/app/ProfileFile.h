#pragma once

#include <QHash>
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
// the file is written as UTF-8, and a file that is not valid UTF-8 is read as Shift_JIS.
class ProfileFile {
public:
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // Reads go through a parse that is kept between calls and checked against the file's size,
    // modification time and inode on every call, so edits by other programs are always seen.
    std::optional<QString> value(const QString& section, const QString& key);
    QString getString(const QString& section, const QString& key, const QString& defaultValue);
    int32_t getInt(const QString& section, const QString& key, int32_t defaultValue);

    // Writes (or, with no value, deletes) a key. A new section goes at the end of the file, a new key
    // at the end of its section, an existing key is replaced in place. Returns false when the file
    // could not be written; the file is then left as it was.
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

    // Decodes the bytes of a settings file: UTF-8 (with or without a byte-order mark) when valid,
    // otherwise Shift_JIS (CP932).
    static QString decodeFileText(const QByteArray& bytes, bool* hadBom = nullptr);

    // Number of times the file was parsed (for benchmarks and tests of the cache).
    int parseCount() const { return m_parseCount; }

private:
    struct Stamp {
        bool exists = false;
        int64_t size = -1, mtimeNs = -1;
        uint64_t inode = 0, dev = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Section {
        int headerLine = -1;
        int lastKeyLine = -1;         // last key line, or the header when the section has none
        QHash<QString, int> keyLines; // lower-case key -> first line
    };

    Stamp currentStamp() const;
    void refresh();
    void parse(const QString& text);
    void index();
    void shiftLines(int from, int by);
    bool applyPut(const QString& section, const QString& key, const std::optional<QString>& value);
    bool writeText(const QString& text);
    QString serialized() const;

    QString m_path;
    Stamp m_stamp;
    bool m_loaded = false;
    QStringList m_lines;
    bool m_crlf = false;
    bool m_bom = false;
    QHash<QString, Section> m_sections; // lower-case section -> first occurrence
    int m_parseCount = 0;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};
