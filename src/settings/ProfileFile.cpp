#include "settings/ProfileFile.h"

#include <QFile>
#include <QHash>

#include <QStringDecoder>
#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QChar kEscapeMark = QChar(0x1b);

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks around a value or a name, the only ones the settings reader ever trimmed (an ideographic
// space is part of the text). For the text (QStringView) and the file's bytes (QByteArrayView).
template <typename View> View trimBlanks(View s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}
void trimBlanks(const QString&) = delete; // would give a view of a copy

// A CRLF line keeps its carriage return; this is the line without it.
QByteArrayView lineText(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// What a line is to the index. A section header is "[name]" (blanks around it and the name
// ignored); a key line has a name before its first "=" and is no ";" or "#" comment.
enum class LineKind { Other, Header, Key };
LineKind classify(QByteArrayView line, QByteArrayView* name) {
    const QByteArrayView t = trimBlanks(lineText(line));
    if (t.startsWith('[')) {
        const qsizetype close = t.lastIndexOf(']');
        if (close > 0) {
            *name = trimBlanks(t.sliced(1, close - 1));
            return LineKind::Header;
        }
    }
    if (t.startsWith(';') || t.startsWith('#'))
        return LineKind::Other;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return LineKind::Other;
    *name = trimBlanks(t.first(eq));
    return name->isEmpty() ? LineKind::Other : LineKind::Key;
}

constexpr uint32_t kHashBasis = 2166136261u, kHashPrime = 16777619u;

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool isAscii(QByteArrayView s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The text of UTF-8 bytes from the file; a byte-order mark at their start is a character like any
// other here (QString::fromUtf8 would drop it).
QString textOf(QByteArrayView utf8) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// Names compare as their lower-case forms (QString::toLower); the hash is taken over those code
// units, so that a name read from the file and one asked for by the program meet. ASCII names,
// nearly all of them, are lowered on the fly.
uint32_t hashLowered(QStringView lowered) {
    uint32_t h = kHashBasis;
    for (QChar c : lowered)
        h = (h ^ c.unicode()) * kHashPrime;
    return h;
}

uint32_t hashAsciiName(QByteArrayView name) {
    uint32_t h = kHashBasis;
    for (char c : name)
        h = (h ^ asciiLower(static_cast<unsigned char>(c))) * kHashPrime;
    return h;
}

uint32_t hashAsciiName(QStringView name) {
    uint32_t h = kHashBasis;
    for (QChar c : name)
        h = (h ^ asciiLower(c.unicode())) * kHashPrime;
    return h;
}

uint32_t keyHash(uint32_t nameHash, int32_t section) {
    return nameHash ^ (static_cast<uint32_t>(section) * 0x9E3779B1u);
}

} // namespace

// A name asked for: its hash and, when it is not plain ASCII, its lower-case form.
struct ProfileFile::Name {
    QStringView text;
    bool ascii = true;
    QString lowered;
    uint32_t hash = 0;

    explicit Name(QStringView name) : text(name), ascii(isAscii(name)) {
        if (!ascii)
            lowered = name.toString().toLower();
        hash = ascii ? hashAsciiName(name) : hashLowered(lowered);
    }

    // Whether a name as stored in the file (UTF-8) is this one.
    bool matches(QByteArrayView stored) const {
        if (ascii && isAscii(stored)) {
            if (stored.size() != text.size())
                return false;
            for (qsizetype i = 0; i < stored.size(); ++i)
                if (asciiLower(static_cast<unsigned char>(stored[i])) != asciiLower(text[i].unicode()))
                    return false;
            return true;
        }
        return textOf(stored).toLower() == (ascii ? text.toString().toLower() : lowered);
    }
};

namespace {

uint32_t hashStoredName(QByteArrayView name) {
    return isAscii(name) ? hashAsciiName(name) : hashLowered(textOf(name).toLower());
}

bool sameStoredName(QByteArrayView a, QByteArrayView b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    return textOf(a).toLower() == textOf(b).toLower();
}

// Shift_JIS (CP932) to UTF-8, a line at a time; nothing for bytes that are not valid there.
class Cp932 {
public:
    Cp932() : m_cd(::iconv_open("UTF-8", "CP932")) {}
    ~Cp932() {
        if (m_cd != kNone)
            ::iconv_close(m_cd);
    }
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    std::optional<QByteArray> toUtf8(QByteArrayView bytes) {
        if (m_cd == kNone)
            return std::nullopt;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized); // one byte can become three
        char* in = const_cast<char*>(bytes.data());              // iconv does not write to it
        size_t inLeft = static_cast<size_t>(bytes.size());
        char* outPtr = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        if (::iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return std::nullopt;
        out.truncate(outPtr - out.data());
        return out;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file a path names through its symbolic links, also when the last one dangles (a write then
// creates the file it names). Empty for a loop of links.
QByteArray resolveLinks(QByteArray path) {
    for (int hop = 0; hop < 40; ++hop) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buf)
            return path; // not a link
        QByteArray target(buf, n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash >= 0 ? path.first(slash + 1) : QByteArray());
        }
        path = std::move(target);
    }
    return {};
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)), m_encodedPath(QFile::encodeName(m_path)) {}

QString ProfileFile::decodeFileText(const QByteArray& bytes, bool* hadBom) {
    return textOf(decodeLines(bytes, hadBom));
}

QByteArray ProfileFile::decodeLines(QByteArrayView bytes, bool* hadBom) {
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (hadBom)
        *hadBom = bom;
    if (bom)
        bytes = bytes.sliced(3);
    if (bytes.isValidUtf8()) // nearly every file
        return bytes.toByteArray();

    // Line by line: a stray byte changes nothing but its own line. Short Shift_JIS text can pass for UTF-8
    // (half-width katakana: "\xC3\xBD" is both "ﾃｽ" and "ý"), but then it reads as characters below U+0800
    // only: Latin, Greek, Cyrillic, never Japanese. Such a line, valid in both, is Shift_JIS in a file whose
    // other lines are (a file of the older program); a line whose UTF-8 holds Japanese is UTF-8.
    enum class Kind { Utf8, Ambiguous, Cp932, Neither };
    struct Piece {
        QByteArrayView bytes; // without its "\n"
        Kind kind;
        QByteArray converted;
    };
    Cp932 cp932;
    QList<Piece> pieces;
    bool utf8Lines = false, cp932Lines = false;
    for (qsizetype pos = 0; pos <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        Piece piece{line, Kind::Utf8, {}};
        if (!isAscii(line)) {
            const bool utf8 = line.isValidUtf8();
            const bool wide = std::any_of(line.begin(), line.end(),
                                          [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
            std::optional<QByteArray> converted;
            if (!utf8 || !wide)
                converted = cp932.toUtf8(line);
            if (utf8)
                piece.kind = converted ? Kind::Ambiguous : Kind::Utf8;
            else
                piece.kind = converted ? Kind::Cp932 : Kind::Neither;
            if (converted)
                piece.converted = std::move(*converted);
            utf8Lines = utf8Lines || piece.kind == Kind::Utf8;
            cp932Lines = cp932Lines || piece.kind == Kind::Cp932;
        }
        pieces.append(std::move(piece));
        pos = end + 1;
    }
    const bool shiftJisFile = !bom && cp932Lines && !utf8Lines;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.kind == Kind::Cp932 || (p.kind == Kind::Ambiguous && shiftJisFile))
            out.append(p.converted);
        else
            out.append(p.bytes);
        if (i + 1 < pieces.size())
            out.append('\n');
    }
    return out;
}

ProfileFile::ReadStatus ProfileFile::readPlainFile(const QString& path, qsizetype limit, QByteArray* bytes) {
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    if (!S_ISREG(st.st_mode)) // opening a device or a FIFO may wait or do something
        return ReadStatus::NotPlain;
    // Without waiting for a writer, should a FIFO have taken the file's place since.
    const FdCloser file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    if (::fstat(file.fd, &st) != 0)
        return ReadStatus::Unreadable;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::NotPlain;
    if (st.st_size > limit)
        return ReadStatus::TooLarge;
    // The size is a hint only: the file may grow while it is read.
    bytes->resize(std::min<qsizetype>(st.st_size, limit) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes->size()) {
            if (have > limit)
                break;
            bytes->resize(std::min<qsizetype>(limit + 1, have * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd, bytes->data() + have, static_cast<size_t>(bytes->size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes->clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0)
            break;
        have += n;
    }
    bytes->resize(have);
    if (have > limit) {
        bytes->clear();
        return ReadStatus::TooLarge;
    }
    return ReadStatus::Read;
}

ProfileFile::Stamp ProfileFile::currentStamp() const {
    Stamp s;
    struct stat st {};
    if (::stat(m_encodedPath.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.dev = st.st_dev;
    s.mode = st.st_mode;
    s.uid = st.st_uid;
    return s;
}

void ProfileFile::refresh() {
    if (m_batchDepth > 0 && m_loaded)
        return; // the batch's own changes are not on disk yet
    const Stamp now = currentStamp();
    if (m_loaded && now == m_stamp)
        return;
    QByteArray text;
    m_bom = false;
    // Positions in the text are 32-bit: a file of gigabytes is no settings file, and is left alone
    // (read as empty, never written over). So is anything that is not a plain file.
    m_tooLarge = false;
    m_untouchable = false;
    if (now.exists) {
        QByteArray bytes;
        switch (readPlainFile(m_path, kMaxSize, &bytes)) {
        case ReadStatus::Read:
            text = decodeLines(bytes, &m_bom);
            break;
        case ReadStatus::Missing:
            break;
        case ReadStatus::TooLarge:
            m_tooLarge = true;
            break;
        case ReadStatus::NotPlain:
            m_untouchable = true;
            warnOnce(m_warnedKind, "is not a plain file: the defaults are used, and it is not written over");
            break;
        case ReadStatus::Unreadable:
            m_untouchable = true;
            warnOnce(m_warnedKind, "cannot be read: the defaults are used, and it is not written over");
            break;
        }
    }
    m_stamp = now;
    m_loaded = true;
    ++m_parseCount;
    load(std::move(text));
}

void ProfileFile::load(QByteArray text) {
    m_text = std::move(text);
    m_lines.clear();
    m_lines.reserve(m_text.size() / 32 + 1);
    const char* const data = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype pos = 0;
    while (pos < size) {
        const void* nl = std::memchr(data + pos, '\n', static_cast<size_t>(size - pos));
        const qsizetype end = nl ? static_cast<const char*>(nl) - data : size;
        m_lines.append({static_cast<int32_t>(pos), static_cast<int32_t>(end - pos)});
        pos = end + 1;
    }
    const qsizetype firstBreak = m_text.indexOf('\n');
    m_crlf = firstBreak > 0 && m_text[firstBreak - 1] == '\r';
    index();
}

QByteArrayView ProfileFile::lineAt(int32_t line) const {
    const Line& l = m_lines[line];
    return QByteArrayView(m_text.constData() + l.start, l.length);
}

int32_t ProfileFile::findSection(const Name& name) const {
    if (m_sectionSlots.isEmpty())
        return -1;
    const uint32_t mask = static_cast<uint32_t>(m_sectionSlots.size() - 1);
    for (uint32_t i = name.hash & mask;; i = (i + 1) & mask) {
        const int32_t s = m_sectionSlots[i];
        if (s < 0)
            return -1;
        QByteArrayView stored;
        if (m_sections[s].hash == name.hash &&
            classify(lineAt(m_sections[s].headerLine), &stored) == LineKind::Header && name.matches(stored))
            return s;
    }
}

int32_t ProfileFile::findKey(int32_t section, const Name& name) const {
    if (m_keySlots.isEmpty())
        return -1;
    const uint32_t h = keyHash(name.hash, section);
    const uint32_t mask = static_cast<uint32_t>(m_keySlots.size() - 1);
    for (uint32_t i = h & mask;; i = (i + 1) & mask) {
        const KeySlot& k = m_keySlots[i];
        if (k.line < 0)
            return -1;
        QByteArrayView stored;
        if (k.hash == h && k.section == section && classify(lineAt(k.line), &stored) == LineKind::Key &&
            name.matches(stored))
            return k.line;
    }
}

void ProfileFile::addKey(uint32_t hash, int32_t section, int32_t line) {
    if ((m_keyCount + 1) * 4 > m_keySlots.size() * 3) { // grow at three quarters
        const QList<KeySlot> old =
            std::exchange(m_keySlots, QList<KeySlot>(std::max<qsizetype>(64, m_keySlots.size() * 2)));
        const uint32_t mask = static_cast<uint32_t>(m_keySlots.size() - 1);
        for (const KeySlot& k : old) {
            if (k.line < 0)
                continue;
            uint32_t i = k.hash & mask;
            while (m_keySlots[i].line >= 0)
                i = (i + 1) & mask;
            m_keySlots[i] = k;
        }
    }
    const uint32_t mask = static_cast<uint32_t>(m_keySlots.size() - 1);
    uint32_t i = hash & mask;
    while (m_keySlots[i].line >= 0)
        i = (i + 1) & mask;
    m_keySlots[i] = {hash, section, line};
    ++m_keyCount;
}

void ProfileFile::index() {
    m_sections.clear();
    m_sectionSlots.fill(-1, 64);
    m_keySlots.clear();
    m_keyCount = 0;
    int32_t current = -1;
    for (int32_t i = 0; i < m_lines.size(); ++i) {
        QByteArrayView name;
        const LineKind kind = classify(lineAt(i), &name);
        if (kind == LineKind::Header) {
            const uint32_t h = hashStoredName(name);
            uint32_t mask = static_cast<uint32_t>(m_sectionSlots.size() - 1);
            uint32_t slot = h & mask;
            bool seen = false;
            for (; !seen && m_sectionSlots[slot] >= 0; slot = (slot + 1) & mask) {
                const Section& other = m_sections[m_sectionSlots[slot]];
                QByteArrayView otherName;
                classify(lineAt(other.headerLine), &otherName);
                seen = other.hash == h && sameStoredName(otherName, name);
            }
            if (seen) { // a section named twice: the first one counts, the keys of the second belong to none
                current = -1;
                continue;
            }
            current = static_cast<int32_t>(m_sections.size());
            m_sections.append({i, i, h});
            m_sectionSlots[slot] = current;
            if (m_sections.size() * 4 > m_sectionSlots.size() * 3) { // grow at three quarters
                m_sectionSlots.fill(-1, m_sectionSlots.size() * 2);
                mask = static_cast<uint32_t>(m_sectionSlots.size() - 1);
                for (int32_t s = 0; s < m_sections.size(); ++s) {
                    uint32_t j = m_sections[s].hash & mask;
                    while (m_sectionSlots[j] >= 0)
                        j = (j + 1) & mask;
                    m_sectionSlots[j] = s;
                }
            }
        } else if (kind == LineKind::Key && current >= 0) {
            const uint32_t h = keyHash(hashStoredName(name), current);
            if (!hasStoredKey(h, current, name)) // the first of two equal keys counts
                addKey(h, current, i);
            m_sections[current].lastKeyLine = i;
        }
    }
}

bool ProfileFile::hasStoredKey(uint32_t hash, int32_t section, QByteArrayView name) const {
    if (m_keySlots.isEmpty())
        return false;
    const uint32_t mask = static_cast<uint32_t>(m_keySlots.size() - 1);
    for (uint32_t i = hash & mask; m_keySlots[i].line >= 0; i = (i + 1) & mask) {
        const KeySlot& k = m_keySlots[i];
        QByteArrayView stored;
        if (k.hash == hash && k.section == section && classify(lineAt(k.line), &stored) == LineKind::Key &&
            sameStoredName(stored, name))
            return true;
    }
    return false;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) {
    refresh();
    const int32_t s = findSection(Name(section));
    if (s < 0)
        return std::nullopt;
    const int32_t line = findKey(s, Name(key));
    if (line < 0)
        return std::nullopt;
    const QByteArrayView text = lineText(lineAt(line));
    return decodeValue(textOf(text.sliced(text.indexOf('=') + 1)));
}

QString ProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue) {
    return value(section, key).value_or(defaultValue);
}

int32_t ProfileFile::getInt(const QString& section, const QString& key, int32_t defaultValue) {
    const auto v = value(section, key);
    return v ? parseInt(*v, defaultValue) : defaultValue;
}

QStringList ProfileFile::keys(const QString& section) {
    refresh();
    QStringList names;
    const int32_t s = findSection(Name(section));
    if (s < 0)
        return names;
    // A section's keys lie between its header and its last key line: a second header of the same
    // name starts keys that belong to no section.
    for (int32_t i = m_sections[s].headerLine + 1; i <= m_sections[s].lastKeyLine; ++i) {
        QByteArrayView name;
        if (classify(lineAt(i), &name) != LineKind::Key)
            continue;
        const QString text = textOf(name);
        if (findKey(s, Name(text)) == i) // the first of two equal names
            names.append(text);
    }
    return names;
}

int32_t ProfileFile::sectionLength(const QString& section) {
    refresh();
    const int32_t s = findSection(Name(section));
    return s < 0 ? 0 : m_sections[s].lastKeyLine - m_sections[s].headerLine;
}

int32_t ProfileFile::parseInt(const QString& stored, int32_t defaultValue) {
    QStringView s = trimBlanks(QStringView(stored));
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
    QStringView v = trimBlanks(QStringView(stored));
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
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

bool ProfileFile::put(const QString& section, const QString& key, const std::optional<QString>& value) {
    return putMany(section, {{key, value}});
}

bool ProfileFile::applyPuts(const QString& section,
                            const QList<QPair<QString, std::optional<QString>>>& entries) {
    // The lines of the section up to its last key are taken out, changed one put after the other,
    // and the text is put together again around them.
    const int32_t s = findSection(Name(section));
    QList<QByteArray> lines;
    if (s >= 0)
        for (int32_t i = m_sections[s].headerLine + 1; i <= m_sections[s].lastKeyLine; ++i)
            lines.append(lineAt(i).toByteArray());

    QHash<QString, int> first; // lower-case name -> its first key line in `lines`
    bool stale = true;
    auto lastKeyLine = [&] {
        QByteArrayView name;
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (classify(lines[i], &name) == LineKind::Key)
                return static_cast<int>(i);
        return -1; // the header
    };
    const QByteArray eol = m_crlf ? QByteArray("\r") : QByteArray();
    bool changed = false;
    for (const auto& [key, value] : entries) {
        if (stale) {
            first.clear();
            for (int i = 0; i < lines.size(); ++i) {
                QByteArrayView name;
                if (classify(lines[i], &name) == LineKind::Key) {
                    const QString lowered = textOf(name).toLower();
                    if (!first.contains(lowered))
                        first.insert(lowered, i);
                }
            }
            stale = false;
        }
        const QString lowered = key.toLower();
        const auto it = first.constFind(lowered);
        if (it != first.constEnd()) {
            const int at = *it;
            if (value) { // the line keeps its own ending
                const bool cr = lines[at].endsWith('\r');
                lines[at] = (key + u'=' + encodeValue(*value)).toUtf8();
                if (cr)
                    lines[at] += '\r';
            } else {
                lines.removeAt(at); // a second line of the same key may come to light
                stale = true;
            }
            changed = true;
        } else if (value) {
            const int at = lastKeyLine() + 1;
            lines.insert(at, (key + u'=' + encodeValue(*value)).toUtf8() + eol);
            if (at == lines.size() - 1)
                first.insert(lowered, at);
            else
                stale = true;
            changed = true;
        }
    }
    if (!changed)
        return false;

    // The text around the section's lines stays as it is.
    const int32_t before = s >= 0 ? m_sections[s].headerLine + 1 : static_cast<int32_t>(m_lines.size());
    const int32_t after = s >= 0 ? m_sections[s].lastKeyLine + 1 : static_cast<int32_t>(m_lines.size());
    const qsizetype prefixEnd = before < m_lines.size() ? m_lines[before].start : m_text.size();
    const qsizetype suffixStart = after < m_lines.size() ? m_lines[after].start : m_text.size();
    QByteArray out;
    out.reserve(m_text.size() + 256);
    out.append(QByteArrayView(m_text).first(prefixEnd));
    if (!out.isEmpty() && !out.endsWith('\n'))
        out.append('\n'); // the last line had no line break
    if (s < 0) {          // a new section goes at the end of the file
        out.append('[' + section.toUtf8() + ']' + eol);
        out.append('\n');
    }
    const qsizetype regionStart = out.size();
    for (const QByteArray& l : std::as_const(lines)) {
        out.append(l);
        out.append('\n');
    }
    const qsizetype shift = out.size() - suffixStart;
    out.append(QByteArrayView(m_text).sliced(suffixStart));

    // Values replaced in place (the most common write) leave every line where it was and every
    // name as it was: only the positions in the text move, and the index stays.
    bool inPlace = s >= 0 && lines.size() == after - before;
    for (int32_t i = 0; inPlace && i < lines.size(); ++i) {
        const QByteArrayView old = lineAt(before + i);
        QByteArrayView oldName, newName;
        inPlace = old == lines[i] ||
                  (classify(old, &oldName) == LineKind::Key &&
                   classify(lines[i], &newName) == LineKind::Key && sameStoredName(oldName, newName));
    }
    if (inPlace) {
        m_text = std::move(out);
        qsizetype pos = regionStart;
        for (int32_t i = 0; i < lines.size(); ++i) {
            m_lines[before + i] = {static_cast<int32_t>(pos), static_cast<int32_t>(lines[i].size())};
            pos += lines[i].size() + 1;
        }
        for (int32_t i = after; i < m_lines.size(); ++i)
            m_lines[i].start += static_cast<int32_t>(shift);
        return true;
    }
    const bool crlf = m_crlf; // new lines keep taking the ending of the file as it was read
    load(std::move(out));
    m_crlf = crlf;
    return true;
}

bool ProfileFile::putMany(const QString& section,
                          const QList<QPair<QString, std::optional<QString>>>& entries) {
    refresh();
    if (m_tooLarge || m_untouchable)
        return false;
    const QByteArray saved = m_text;
    const bool crlf = m_crlf;
    const bool changed = applyPuts(section, entries);
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    if (!changed) // nothing to write; a write still creates a missing file
        return m_stamp.exists || writeText(QByteArray());
    if (!mayWrite())
        return true; // kept in memory
    if (writeText(serialized()))
        return true;
    load(saved);
    m_crlf = crlf;
    return false;
}

QByteArray ProfileFile::serialized() const {
    // Every line ends with a line break, the last one too.
    return m_text.isEmpty() || m_text.endsWith('\n') ? m_text : m_text + '\n';
}

void ProfileFile::beginBatch() {
    refresh();
    ++m_batchDepth;
}

bool ProfileFile::endBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchDirty)
        return true;
    m_batchDirty = false;
    if (!mayWrite())
        return true; // kept in memory
    if (writeText(serialized()))
        return true;
    m_loaded = false; // what could not be written is forgotten: the next read sees the file
    return false;
}

void ProfileFile::warnOnce(bool& warned, const char* what) {
    if (warned)
        return;
    warned = true;
    std::fprintf(stderr, "vopakidock: the settings file %s %s\n", m_encodedPath.constData(), what);
    std::fflush(stderr);
}

bool ProfileFile::mayWrite() {
    bool may = true; // a new file: its folder decides
    if (m_stamp.exists && ::geteuid() == 0)
        may = (m_stamp.mode & 0222) != 0; // root may write anything; the bits still say what is meant
    else if (m_stamp.exists)
        may = ::faccessat(AT_FDCWD, m_encodedPath.constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
    if (!may)
        warnOnce(m_warnedReadOnly, "is read-only: changes are kept until the program ends");
    return may;
}

bool ProfileFile::writeText(const QByteArray& text) {
    if (!replaceFile(m_path, m_bom ? "\xEF\xBB\xBF" + text : text))
        return false;
    m_stamp = currentStamp();
    m_loaded = true;
    return true;
}

namespace {

// Where replaceFile writes for `target` (its links resolved): the folder, and beside the file a
// temporary ".NAME.XXXXXX", whose last six characters mkstemp chooses.
struct TemporaryPlace {
    QByteArray folder;  // to open, for syncing or listing it
    QByteArray start;   // the path up to the name of a temporary file: "FOLDER/.NAME."
    qsizetype prefixAt; // where ".NAME." begins in `start`
};
TemporaryPlace temporaryPlace(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return {slash > 0 ? target.first(slash) : QByteArray(slash == 0 ? "/" : "."),
            target.first(slash + 1) + '.' + target.sliced(slash + 1) + '.', slash + 1};
}

bool isTemporaryOf(const char* entry, const QByteArray& prefix) {
    const size_t n = std::strlen(entry);
    if (n != size_t(prefix.size()) + 6 || std::strncmp(entry, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    return std::all_of(entry + prefix.size(), entry + n, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

int ProfileFile::removeLeftoverTemporaries(const QString& path, int minAge) {
    const QByteArray target = resolveLinks(QFile::encodeName(path));
    if (target.isEmpty())
        return 0;
    const TemporaryPlace place = temporaryPlace(target);
    const QByteArray prefix = place.start.sliced(place.prefixAt);
    const int dirFd = ::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (!isTemporaryOf(e->d_name, prefix) || ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime >= minAge &&
            ::unlinkat(dirFd, e->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool ProfileFile::replaceFile(const QString& path, const QByteArray& bytes) {
    // Replace the file a link names, not the link.
    const QByteArray target = resolveLinks(QFile::encodeName(path));
    if (target.isEmpty())
        return false;
    const TemporaryPlace place = temporaryPlace(target);
    const QByteArray& folder = place.folder;
    QByteArray tmpl = place.start + "XXXXXX";
    const int fd = ::mkstemp(tmpl.data()); // created 0600
    if (fd < 0)
        return false;

    bool ok = true;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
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
    ok = ok && ::rename(tmpl.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tmpl.constData());
        return false;
    }
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
