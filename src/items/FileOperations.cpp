#include "items/FileOperations.h"

#include "items/Module1.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

// Whether the path reaches the system as the very name it shows: no NUL to cut it short, and no
// character that the trip to the system's bytes would turn into another.
bool keepable(const QString& path) {
    return !path.contains(QChar(0)) && QFile::decodeName(local(path)) == path;
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "path: reason" for the message boxes.
QString describe(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, errorText(error));
}

bool lstatPath(const QString& path, struct stat& st) {
    return ::lstat(local(path).constData(), &st) == 0;
}

bool isRealFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode);
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The listed items as the operations take them: empty entries left out, and no trailing slash (the item
// itself, not what a link to a folder points into).
QStringList listedItems(const QStringList& listed) {
    QStringList items;
    for (const QString& path : listed)
        if (!path.isEmpty())
            items << withoutTrailingSlash(path);
    return items;
}

// The items the system can be given as they stand; each other one is reported and left out, and
// `everything` becomes false.
QStringList keepableItems(const QStringList& items, const QString& verb, FileOperationReport& report,
                          bool& everything) {
    QStringList kept;
    for (const QString& item : items) {
        if (keepable(item)) {
            kept << item;
            continue;
        }
        report.failed(QStringLiteral("「%1」は、このシステムのパスとして扱えない名前のため%2できません。")
                          .arg(item, verb));
        everything = false;
    }
    return kept;
}

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now so that a late write error (full disk, network file system) is seen.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The names in a folder. Fails instead of giving a short list, so that a move never deletes what it
// could not see; a name that does not come back as the same bytes (not UTF-8) fails too, since working
// on it would work on another item of a look-alike name.
bool listFolder(const QString& path, QStringList& names, QString& error) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(local(path).constData()));
    if (!dir) {
        error = describe(path, errno);
        return false;
    }
    names.clear();
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) {
                error = describe(path, errno);
                return false;
            }
            return true;
        }
        const char* n = entry->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        const QString name = QFile::decodeName(n);
        if (local(name) != QByteArray(n)) {
            error = QStringLiteral("%1: 名前を正しく読めない項目「%2」があります。").arg(path, name);
            return false;
        }
        names << name;
    }
}

bool removeTree(const QString& path, QString& error) {
    struct stat st {};
    if (!lstatPath(path, st)) {
        if (errno == ENOENT)
            return true;
        error = describe(path, errno);
        return false;
    }
    if (isRealFolder(st)) {
        QStringList names;
        if (!listFolder(path, names, error))
            return false;
        for (const QString& name : names)
            if (!removeTree(joinPath(path, name), error))
                return false;
        if (::rmdir(local(path).constData()) != 0) {
            error = describe(path, errno);
            return false;
        }
        return true;
    }
    if (::unlink(local(path).constData()) != 0) {
        error = describe(path, errno);
        return false;
    }
    return true;
}

// A name beside `name` in `folder` that nothing uses, hidden, for work in progress.
QString stagingName(const QString& folder, const QString& name) {
    struct stat st {};
    for (;;) {
        const QString candidate =
            joinPath(folder, QStringLiteral(".%1.vopaki-%2")
                                 .arg(name)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // Anything but "exists" ends the search; creating the item reports a real problem.
        if (!lstatPath(candidate, st))
            return candidate;
    }
}

// "name - コピー.ext", then "name - コピー (2).ext", ... for a copy into the item's own folder.
QString copyName(const QString& folder, const QString& name, bool isFolder) {
    const QString stem = isFolder ? name : removeExtension(name);
    const QString extension = name.mid(stem.size());
    struct stat st {};
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QStringLiteral(" - コピー") : QStringLiteral(" - コピー (%1)").arg(n);
        const QString candidate = joinPath(folder, stem + suffix + extension);
        if (!lstatPath(candidate, st))
            return candidate;
    }
}

enum class Kind { Copy, Move };

class FileOperation {
public:
    FileOperation(Kind kind, const QString& destination, FileOperationReport& report)
        : m_kind(kind), m_report(report), m_destination(withoutTrailingSlash(destination)),
          m_verb(kind == Kind::Copy ? QStringLiteral("コピー") : QStringLiteral("移動")) {}

    int run(const QStringList& listed) {
        const QStringList sources = listedItems(listed);
        if (sources.isEmpty())
            return 0;

        struct stat st {};
        if (m_destination.isEmpty() || ::stat(local(m_destination).constData(), &st) != 0 ||
            !S_ISDIR(st.st_mode)) {
            m_report.failed(
                QStringLiteral("%1先のフォルダー「%2」が見つかりません。").arg(m_verb, m_destination));
            return 1;
        }
        m_destinationCanonical = QFileInfo(m_destination).canonicalFilePath();
        m_severalItems = sources.size() > 1;

        bool everything = true;
        const QStringList kept = keepableItems(sources, m_verb, m_report, everything);

        for (const QString& source : kept)
            measure(source);
        m_report.begin(kProgressSteps);

        for (const QString& source : kept) {
            if (m_cancelled) {
                everything = false;
                break;
            }
            m_report.working(QStringLiteral("「%1」を%2しています...").arg(getFileNamePart(source), m_verb));
            if (!transfer(source))
                everything = false;
        }
        m_report.end();
        return everything ? 0 : 1;
    }

private:
    static constexpr int kProgressSteps = 1000;
    // Progress counts bytes, and each item as if it were this big, so that many small files move the bar.
    static constexpr quint64 kItemCost = 4096;

    void measure(const QString& path) {
        struct stat st {};
        if (!lstatPath(path, st))
            return;
        m_total += kItemCost;
        if (S_ISREG(st.st_mode))
            m_total += quint64(st.st_size);
        if (isRealFolder(st)) {
            QStringList names;
            QString ignored;
            if (listFolder(path, names, ignored))
                for (const QString& name : names)
                    measure(joinPath(path, name));
        }
    }

    // Advances the progress; false once the user has cancelled.
    bool advance(quint64 amount) {
        m_done += amount;
        const quint64 total = m_total == 0 ? 1 : m_total;
        const quint64 done = m_done > total ? total : m_done;
        if (!m_report.progress(int(done * kProgressSteps / total)))
            m_cancelled = true;
        return !m_cancelled;
    }

    void fail(const QString& source, const QString& detail) {
        m_report.failed(QStringLiteral("「%1」を%2できませんでした。\n%3").arg(source, m_verb, detail));
    }

    // Whether to replace an existing item; an answer "for all" is kept for the rest of the operation.
    FileOperationReport::Clash askOverwrite(const QString& name) {
        using Clash = FileOperationReport::Clash;
        if (m_answerForAll)
            return *m_answerForAll;
        const Clash answer = m_report.askReplace(name, m_severalItems);
        if (answer == Clash::ReplaceAll)
            m_answerForAll = Clash::Replace;
        else if (answer == Clash::SkipAll)
            m_answerForAll = Clash::Skip;
        return m_answerForAll ? *m_answerForAll : answer;
    }

    // One listed item; true when it was done.
    bool transfer(const QString& source) {
        struct stat st {};
        if (!lstatPath(source, st)) {
            m_report.failed(QStringLiteral("「%1」が見つかりません。").arg(source));
            return false;
        }
        const QString name = getFileNamePart(source);
        if (name.isEmpty() || name == u"." || name == u"..") {
            m_report.failed(QStringLiteral("「%1」は%2できません。").arg(source, m_verb));
            return false;
        }
        if (isRealFolder(st)) {
            const QString canonical = QFileInfo(source).canonicalFilePath();
            if (m_destinationCanonical == canonical || m_destinationCanonical.startsWith(canonical + u'/')) {
                m_report.failed(
                    QStringLiteral("「%1」を、それ自身の中に%2することはできません。").arg(source, m_verb));
                return false;
            }
        }
        return transferInto(source, st, m_destination, name);
    }

    // Puts `source` into `folder` as `name`; true when it was done.
    bool transferInto(const QString& source, const struct stat& st, const QString& folder,
                      const QString& name) {
        QString target = joinPath(folder, name);
        struct stat existing {};
        bool replacing = false;
        if (lstatPath(target, existing)) {
            if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
                if (m_kind == Kind::Move) {
                    m_report.failed(QStringLiteral("「%1」の移動元と移動先が同じです。").arg(source));
                    return false;
                }
                target = copyName(folder, name, isRealFolder(st));
            } else if (isRealFolder(existing)) {
                // Merging into a folder that holds the item would pour the item into itself.
                const QString targetCanonical = QFileInfo(target).canonicalFilePath();
                if (QFileInfo(source).canonicalFilePath().startsWith(targetCanonical + u'/')) {
                    m_report.failed(QStringLiteral("「%1」は「%2」の中にあるため、上書きできません。")
                                        .arg(source, target));
                    return false;
                }
                if (!isRealFolder(st)) {
                    // Replacing the folder would throw away everything in it.
                    m_report.failed(QStringLiteral("「%1」はフォルダーのため、同じ名前のファイル「%2」で"
                                                   "置き換えることはできません。")
                                        .arg(target, source));
                    return false;
                }
                return merge(source, target);
            } else if (isRealFolder(st)) {
                m_report.failed(
                    QStringLiteral(
                        "「%1」はファイルのため、同じ名前のフォルダー「%2」で置き換えることはできません。")
                        .arg(target, source));
                return false;
            } else {
                switch (askOverwrite(name)) {
                case FileOperationReport::Clash::Replace:
                    replacing = true;
                    break;
                case FileOperationReport::Clash::Skip:
                    return false;
                default:
                    m_cancelled = true;
                    return false;
                }
            }
        }

        // A replaced file stays untouched until its successor is complete.
        const QString staging = replacing ? stagingName(folder, name) : target;
        bool renamed = false;
        if (m_kind == Kind::Move) {
            if (::rename(local(source).constData(), local(staging).constData()) == 0) {
                renamed = true;
                advance(subtreeCost(staging, st));
            } else if (errno != EXDEV) {
                fail(source, describe(source, errno));
                return false;
            }
        }
        if (!renamed) {
            QString error;
            if (!copyTree(source, staging, error)) {
                QString ignored;
                removeTree(staging, ignored);
                if (!m_cancelled)
                    fail(source, error);
                return false;
            }
        }

        // Only a file is ever replaced, and rename swaps it in one step.
        if (replacing && ::rename(local(staging).constData(), local(target).constData()) != 0) {
            const QString error = describe(target, errno);
            QString ignored;
            if (renamed)
                ::rename(local(staging).constData(), local(source).constData());
            else
                removeTree(staging, ignored);
            m_report.failed(QStringLiteral("「%1」を上書きできませんでした。\n%2").arg(target, error));
            return false;
        }

        if (m_kind == Kind::Move && !renamed) {
            QString error;
            if (!removeTree(source, error)) {
                m_report.failed(
                    QStringLiteral("「%1」は移動先にコピーしましたが、元の場所から削除できませんでした。\n%2")
                        .arg(source, error));
                return false;
            }
        }
        return true;
    }

    // A folder meeting a folder of its name: what it holds goes in item by item, each clash asked
    // about, and what only the destination holds stays. A move takes the emptied folder away last;
    // whatever was skipped stays in it.
    bool merge(const QString& source, const QString& target) {
        QStringList names;
        QString error;
        if (!listFolder(source, names, error)) {
            fail(source, error);
            return false;
        }
        m_severalItems = true; // a folder may hold many clashes: offer the answers for all
        bool everything = true;
        for (const QString& name : names) {
            if (m_cancelled)
                return false;
            const QString child = joinPath(source, name);
            struct stat st {};
            if (!lstatPath(child, st)) {
                fail(child, describe(child, errno));
                everything = false;
                continue;
            }
            if (!transferInto(child, st, target, name))
                everything = false;
        }
        if (m_cancelled || !advance(kItemCost))
            return false;
        if (m_kind == Kind::Move && everything && ::rmdir(local(source).constData()) != 0) {
            fail(source, describe(source, errno));
            return false;
        }
        return everything;
    }

    // What a renamed item counts for in the progress, as measured beforehand.
    quint64 subtreeCost(const QString& path, const struct stat& st) {
        if (!isRealFolder(st))
            return kItemCost + (S_ISREG(st.st_mode) ? quint64(st.st_size) : 0);
        const quint64 before = m_total;
        measure(path);
        const quint64 cost = m_total - before;
        m_total = before;
        return cost;
    }

    // Copies an item to `to`, which must not exist; folders whole, symbolic links as links.
    bool copyTree(const QString& from, const QString& to, QString& error) {
        struct stat st {};
        if (!lstatPath(from, st)) {
            error = describe(from, errno);
            return false;
        }
        const QByteArray toLocal = local(to);
        if (isRealFolder(st)) {
            if (::mkdir(toLocal.constData(), 0700) != 0) {
                error = describe(to, errno);
                return false;
            }
            QStringList names;
            if (!listFolder(from, names, error))
                return false;
            for (const QString& name : names)
                if (!copyTree(joinPath(from, name), joinPath(to, name), error))
                    return false;
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, toLocal.constData(), times, 0);
            if (::chmod(toLocal.constData(), st.st_mode & 07777) != 0) {
                error = describe(to, errno);
                return false;
            }
            return advance(kItemCost);
        }
        if (S_ISLNK(st.st_mode)) {
            QByteArray linkTarget(qsizetype(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
            const ssize_t length =
                ::readlink(local(from).constData(), linkTarget.data(), size_t(linkTarget.size()));
            if (length < 0 || length >= linkTarget.size()) {
                error = describe(from, length < 0 ? errno : ENAMETOOLONG);
                return false;
            }
            linkTarget.truncate(length);
            if (::symlink(linkTarget.constData(), toLocal.constData()) != 0) {
                error = describe(to, errno);
                return false;
            }
            return advance(kItemCost);
        }
        if (S_ISREG(st.st_mode))
            return copyFile(from, to, error) && advance(kItemCost);
        // FIFOs, sockets and devices are made anew; devices only when we may.
        if (::mknod(toLocal.constData(), st.st_mode, st.st_rdev) != 0) {
            error = describe(to, errno);
            return false;
        }
        return advance(kItemCost);
    }

    bool copyFile(const QString& from, const QString& to, QString& error) {
        // Non-blocking, so that a file swapped for a FIFO meanwhile cannot hang us; checked below.
        Fd in(::open(local(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat st {};
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            error = describe(from, errno);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = describe(from, EINVAL);
            return false;
        }
        Fd out(::open(local(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!out.valid()) {
            error = describe(to, errno);
            return false;
        }
        std::unique_ptr<char[]> buffer(new char[kChunk]);
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer.get(), kChunk);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                error = describe(from, errno);
                return false;
            }
            if (got == 0)
                break;
            for (ssize_t written = 0; written < got;) {
                const ssize_t n = ::write(out.get(), buffer.get() + written, size_t(got - written));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    error = describe(to, errno);
                    return false;
                }
                written += n;
            }
            if (!advance(quint64(got)))
                return false;
        }
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (::fchmod(out.get(), st.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0 ||
            !out.close()) {
            error = describe(to, errno);
            return false;
        }
        return true;
    }

    static constexpr size_t kChunk = 1 << 20;

    const Kind m_kind;
    FileOperationReport& m_report;
    const QString m_destination;
    const QString m_verb;
    QString m_destinationCanonical;
    bool m_severalItems = false;
    bool m_cancelled = false;
    std::optional<FileOperationReport::Clash> m_answerForAll;
    quint64 m_total = 0;
    quint64 m_done = 0;
};

} // namespace

namespace fileops {

int copyFiles(const QStringList& paths, const QString& destinationFolder, FileOperationReport& report) {
    return FileOperation(Kind::Copy, destinationFolder, report).run(paths);
}

int moveFiles(const QStringList& paths, const QString& destinationFolder, FileOperationReport& report) {
    return FileOperation(Kind::Move, destinationFolder, report).run(paths);
}

int deleteFiles(const QStringList& listed, int16_t mode, FileOperationReport& report) {
    bool everything = true;
    const QStringList paths = keepableItems(listedItems(listed), QStringLiteral("削除"), report, everything);
    if (paths.isEmpty())
        return everything ? 0 : 1;

    const bool permanently = mode == 1;
    if (permanently && !report.confirmPermanentDeletion(paths))
        return 1;

    for (const QString& path : paths) {
        struct stat st {};
        if (!lstatPath(path, st)) {
            report.failed(QStringLiteral("「%1」が見つかりません。").arg(path));
            everything = false;
            continue;
        }
        if (permanently) {
            QString error;
            if (!removeTree(path, error)) {
                report.failed(QStringLiteral("「%1」を削除できませんでした。\n%2").arg(path, error));
                everything = false;
            }
        } else if (!QFile::moveToTrash(path)) {
            report.failed(QStringLiteral("「%1」をごみ箱に移動できませんでした。").arg(path));
            everything = false;
        }
    }
    return everything ? 0 : 1;
}

} // namespace fileops
