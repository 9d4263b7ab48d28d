/*
 * Reads and writes an INI-style settings file while keeping its exact text: the file is held as a
 * list of lines plus a case-insensitive index of sections and of the line each key sits on. Each
 * read and each write starts with refresh, which re-parses when nothing is loaded yet or when the
 * file's size, modification time, inode or device has changed. A write edits the lines in memory,
 * writes the whole text to a temporary file and renames that file over the original. Between
 * beginBatch and its matching endBatch, writes only change the lines, and the outermost endBatch
 * writes the file once.
 */
#include "app/ProfileFile.h"

#include <QFileInfo>

#include <QStringDecoder>
#include <algorithm>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QChar kEscapeMark = QChar(0x1b);

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Blanks around a value or a name, the only ones the settings reader ever trimmed (an ideographic
// space is part of the text).
QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// A line as stored keeps the carriage return of a CRLF ending, so that each line is written back with
// the ending it came with; this is the line without it.
QStringView lineText(const QString& line) {
    return line.endsWith(u'\r') ? QStringView(line).chopped(1) : QStringView(line);
}

QString fromCp932(const QByteArray& bytes) {
    // When the converter cannot be opened, each byte becomes one Latin-1 character.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    QByteArray in = bytes;
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char16_t buf[4096];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        // E2BIG only means the 4096-unit buffer is full: the converted part is appended and the
        // loop goes on with the rest.
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(QStringView(buf, (sizeof buf - outLeft) / 2));
        // Any other failure, such as an invalid or cut-off sequence, costs one byte: a replacement
        // character stands for it, and the reset call clears the converter's state before the next
        // byte.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte that is not Shift_JIS either: keep the line, mark the byte.
            out.append(QChar::ReplacementCharacter);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::decodeFileText(const QByteArray& bytes, bool* hadBom) {
    QByteArrayView view(bytes);
    const bool bom = view.startsWith("\xEF\xBB\xBF");
    if (hadBom)
        *hadBom = bom;
    if (bom)
        view = view.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    // The fallback decodes the original bytes and reports no BOM, so the next write stores UTF-8
    // without one.
    if (hadBom)
        *hadBom = false;
    return fromCp932(bytes);
}

ProfileFile::Stamp ProfileFile::currentStamp() const {
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.dev = st.st_dev;
    return s;
}

void ProfileFile::refresh() {
    // During a batch the lines in memory are newer than the file, and re-reading would throw the
    // batch's changes away.
    if (m_batchDepth > 0 && m_loaded)
        return; // the batch's own changes are not on disk yet
    const Stamp now = currentStamp();
    if (m_loaded && now == m_stamp)
        return;
    QString text;
    if (now.exists) {
        QFile f(m_path);
        // A file that exists but cannot be opened parses as empty. Its stamp is still kept, so it
        // is not tried again until it changes.
        if (f.open(QIODevice::ReadOnly))
            text = decodeFileText(f.readAll(), &m_bom);
    } else {
        m_bom = false;
    }
    m_stamp = now;
    m_loaded = true;
    parse(text);
}

void ProfileFile::parse(const QString& text) {
    ++m_parseCount;
    m_lines.clear();
    m_sections.clear();
    const qsizetype firstBreak = text.indexOf(u'\n');
    // Line endings are judged by the first break only, and the lines added later get that same
    // ending. The firstBreak > 0 test keeps text[-1] from being read when the text starts with a
    // newline.
    m_crlf = firstBreak > 0 && text[firstBreak - 1] == u'\r';

    qsizetype pos = 0;
    // Example: "a\r\nb\n" gives the lines "a\r" and "b". A final newline adds no empty line, and
    // serialized puts it back.
    while (pos < text.size()) {
        qsizetype nl = text.indexOf(u'\n', pos);
        qsizetype end = nl < 0 ? text.size() : nl;
        m_lines.append(text.mid(pos, end - pos));
        pos = nl < 0 ? text.size() : nl + 1;
    }
    index();
}

void ProfileFile::index() {
    m_sections.clear();
    Section* current = nullptr;
    for (int i = 0; i < m_lines.size(); ++i) {
        QStringView line = trimBlanks(lineText(m_lines[i]));
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                const QString name = trimBlanks(line.mid(1, close - 1)).toString().toLower();
                auto it = m_sections.find(name);
                if (it == m_sections.end()) {
                    Section s;
                    s.headerLine = s.lastKeyLine = i;
                    current = &*m_sections.insert(name, s);
                } else {
                    // Keys below this repeated header are skipped until the next new section
                    // starts.
                    current = nullptr; // a section named twice: the first one counts
                }
                continue;
            }
        }
        // Lines before the first section and comment lines are not indexed, but they stay in
        // m_lines and are written back unchanged.
        if (!current || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = trimBlanks(line.first(eq)).toString().toLower();
        if (key.isEmpty())
            continue;
        // The first line of a key wins. A later duplicate only moves lastKeyLine, which is where
        // new keys of the section are inserted.
        if (!current->keyLines.contains(key))
            current->keyLines.insert(key, i);
        current->lastKeyLine = i;
    }
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) {
    refresh();
    auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return std::nullopt;
    auto k = s->keyLines.constFind(key.toLower());
    if (k == s->keyLines.constEnd())
        return std::nullopt;
    const QStringView line = lineText(m_lines[*k]);
    return decodeValue(line.sliced(line.indexOf(u'=') + 1).toString());
}

QString ProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue) {
    return value(section, key).value_or(defaultValue);
}

int32_t ProfileFile::getInt(const QString& section, const QString& key, int32_t defaultValue) {
    const auto v = value(section, key);
    return v ? parseInt(*v, defaultValue) : defaultValue;
}

// Works like atoi rather than a strict parse: leading digits count and the rest is ignored, so "
// 12px" gives 12 and "abc" or a bare "-" gives 0. Only an empty or all-blank value gives
// defaultValue.
int32_t ProfileFile::parseInt(const QString& stored, int32_t defaultValue) {
    QStringView s = trimBlanks(stored);
    if (s.isEmpty())
        return defaultValue;
    bool negative = false;
    if (s.front() == u'-' || s.front() == u'+') {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    int64_t n = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c.unicode() - u'0');
        // The cap keeps the int64 from overflowing on a long run of digits. Capping at INT32_MAX +
        // 1 lets "-2147483648" come out exactly as INT32_MIN, while "99999999999" clamps to
        // INT32_MAX.
        if (n > int64_t(INT32_MAX) + 1)
            n = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        n = -n;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

QString ProfileFile::encodeValue(const QString& value) {
    bool plain = true;
    for (QChar c : value) {
        // Control characters include the escape mark itself, so no plain value can start with it
        // and be misread by decodeValue.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            plain = false;
            break;
        }
    }
    if (plain && !value.isEmpty()) {
        const QChar first = value.front(), last = value.back();
        if (isBlank(first) || isBlank(last))
            plain = false;
        else if (value.size() >= 2 && first == last && (first == u'"' || first == u'\''))
            plain = false;
    }
    if (plain)
        return value;

    // Example: " a" is stored as the mark followed by \x20a, and a line break inside a value
    // becomes a backslash and n, so every value stays on one line.
    QString out(kEscapeMark);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u' ':
            // Blanks at either end would be trimmed by a reader.
            out += (i == 0 || i == value.size() - 1) ? QStringLiteral("\\x20") : QStringLiteral(" ");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString ProfileFile::decodeValue(const QString& stored) {
    QStringView v = trimBlanks(stored);
    if (v.startsWith(kEscapeMark)) {
        QString out;
        out.reserve(v.size());
        for (qsizetype i = 1; i < v.size(); ++i) {
            const QChar c = v[i];
            if (c != u'\\' || i + 1 >= v.size()) {
                out += c;
                continue;
            }
            const QChar n = v[i + 1];
            if (n == u'\\') {
                out += u'\\';
                ++i;
            } else if (n == u'n') {
                out += u'\n';
                ++i;
            } else if (n == u'r') {
                out += u'\r';
                ++i;
            } else if (n == u't') {
                out += u'\t';
                ++i;
            } else if (n == u'x' && i + 3 < v.size()) {
                bool ok = false;
                const ushort code = v.sliced(i + 2, 2).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(code);
                    i += 3;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        return out;
    }
    // Outside the escaped form, one pair of matching quotes is removed, so "\"a b\"" reads as a b.
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

bool ProfileFile::put(const QString& section, const QString& key, const std::optional<QString>& value) {
    return putMany(section, {{key, value}});
}

void ProfileFile::shiftLines(int from, int by) {
    for (Section& sec : m_sections) {
        if (sec.headerLine >= from)
            sec.headerLine += by;
        if (sec.lastKeyLine >= from)
            sec.lastKeyLine += by;
        for (int& line : sec.keyLines)
            if (line >= from)
                line += by;
    }
}

bool ProfileFile::applyPut(const QString& section, const QString& key, const std::optional<QString>& value) {
    // The index is kept up to date by hand: rebuilding it for every key would make writing a few
    // hundred slots cost as much as parsing the file a few hundred times.
    const QString sectionLower = section.toLower();
    auto s = m_sections.find(sectionLower);
    const QString eol = m_crlf ? QStringLiteral("\r") : QString();
    const QString newLine = value ? key + u'=' + encodeValue(*value) : QString();

    if (s == m_sections.end()) {
        if (!value)
            return false;
        Section sec;
        sec.headerLine = static_cast<int>(m_lines.size());
        sec.lastKeyLine = sec.headerLine + 1;
        sec.keyLines.insert(key.toLower(), sec.lastKeyLine);
        m_lines.append(u'[' + section + u']' + eol);
        m_lines.append(newLine + eol);
        m_sections.insert(sectionLower, sec);
        return true;
    }
    auto k = s->keyLines.constFind(key.toLower());
    if (k != s->keyLines.constEnd()) {
        if (value) { // the line keeps its own ending
            m_lines[*k] = newLine + (m_lines[*k].endsWith(u'\r') ? QStringLiteral("\r") : QString());
        } else {
            m_lines.removeAt(*k);
            // Removal shifts every later line, so the whole index is rebuilt; this also lets a
            // hidden duplicate of the key become the one that counts.
            index(); // a second line of the same key may come to light
        }
        return true;
    }
    if (!value)
        return false;
    // A new key goes right after the section's last key line (right after the header when there is
    // none), and the index entries of all later lines move down by one.
    const int at = s->lastKeyLine + 1;
    m_lines.insert(at, newLine + eol);
    shiftLines(at, 1);
    s = m_sections.find(sectionLower);
    s->keyLines.insert(key.toLower(), at);
    s->lastKeyLine = at;
    return true;
}

bool ProfileFile::putMany(const QString& section,
                          const QList<QPair<QString, std::optional<QString>>>& entries) {
    refresh();
    const QStringList savedLines = m_lines;
    bool changed = false;
    for (const auto& [key, value] : entries)
        changed = applyPut(section, key, value) || changed;
    if (m_batchDepth > 0) {
        // Inside a batch the file is only marked for writing, and success is reported before
        // anything reaches the disk.
        m_batchDirty = true;
        return true;
    }
    if (!changed) // nothing to write; a write still creates a missing file
        return m_stamp.exists || writeText(QString());
    if (writeText(serialized()))
        return true;
    m_lines = savedLines;
    index();
    return false;
}

QString ProfileFile::serialized() const {
    QString text = m_lines.join(u'\n');
    if (!m_lines.isEmpty())
        text += u'\n';
    return text;
}

void ProfileFile::beginBatch() {
    refresh();
    ++m_batchDepth;
}

bool ProfileFile::endBatch() {
    // Only the outermost endBatch writes, and only when a put happened inside the batch. A call
    // without a matching beginBatch does nothing and reports success.
    if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchDirty)
        return true;
    m_batchDirty = false;
    if (writeText(serialized()))
        return true;
    // With m_loaded false and no batch open, the next refresh re-parses the file and drops the
    // unwritten changes.
    m_loaded = false; // what could not be written is forgotten: the next read sees the file
    return false;
}

bool ProfileFile::writeText(const QString& text) {
    // Replace the real file, not a symbolic link pointing at it.
    QString target = m_path;
    const QFileInfo info(m_path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const QFileInfo targetInfo(target);
    // The temporary file sits in the target's own folder, hidden by the leading dot. The rename
    // below therefore stays on one file system and replaces the file in one step, so readers see
    // either the old text or the new.
    QByteArray tmpl = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                        targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmpl.data()); // created 0600
    if (fd < 0)
        return false;

    QByteArray bytes;
    if (m_bom)
        bytes = "\xEF\xBB\xBF";
    bytes += text.toUtf8();

    bool ok = true;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        // An interrupted write is retried and a short write carries on with the rest; a write of
        // zero bytes counts as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= n;
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmpl.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(tmpl.constData());
        return false;
    }
    const int dirFd =
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }

    // Taking the stamp of the file just written stops the next refresh from re-parsing this
    // process's own write.
    m_stamp = currentStamp();
    m_loaded = true;
    return true;
}
