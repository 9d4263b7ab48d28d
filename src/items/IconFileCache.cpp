// The icon loader's cache of decoded icon files.
#include "items/IconLoaderPrivate.h"

#include <sys/stat.h>

namespace icons {

IconFileCache::Stamp IconFileCache::Stamp::of(const struct stat& st) {
    // Times become nanoseconds, so two edits within one second still give different stamps.
    auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<QImage> IconFileCache::find(const QString& path, const Stamp& stamp) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byPath.constFind(path);
    if (it == m_byPath.cend())
        return std::nullopt;
    const auto entry = *it;
    // A changed file's entry leaves both the index and the list here, so the caller's later store
    // inserts a fresh one.
    if (!(entry->stamp == stamp)) {
        m_byPath.erase(it);
        m_entries.erase(entry);
        return std::nullopt;
    }
    // A hit moves the entry to the front, making it the last to be evicted.
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return entry->image;
}

void IconFileCache::store(const QString& path, const Stamp& stamp, const QImage& image) {
    std::lock_guard lock(m_mutex);
    // A path already held gets its stamp and picture replaced in place, so one path never has two
    // entries.
    if (const auto it = m_byPath.constFind(path); it != m_byPath.cend()) {
        const auto entry = *it;
        entry->stamp = stamp;
        entry->image = image;
        m_entries.splice(m_entries.begin(), m_entries, entry);
        return;
    }
    m_entries.push_front(Entry{path, stamp, image});
    m_byPath.insert(path, m_entries.begin());
    // Eviction trims from the back, the least recently used; at capacity 1000 the 1001st path
    // pushes out the oldest.
    while (m_entries.size() > size_t(m_capacity)) {
        m_byPath.remove(m_entries.back().path);
        m_entries.pop_back();
    }
}

qsizetype IconFileCache::size() const {
    std::lock_guard lock(m_mutex);
    return m_byPath.size();
}

IconFileCache& IconFileCache::system() {
    static IconFileCache instance(1000);
    return instance;
}

} // namespace icons
