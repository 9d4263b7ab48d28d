#include "services/HotKeyAtoms.h"

#include <map>
#include <set>

namespace {
// Ids of named atoms lie above this, as they always have; the lower ids stay free for numbers.
constexpr uint32_t kFirstId = 0xC000;
constexpr uint32_t kLastId = 0xFFFF;

struct Table {
    std::map<uint16_t, QString> names;
    std::map<QString, uint16_t> ids; // by the case-folded name
    std::set<uint16_t> freed;        // ids below `next` that are free again
    uint32_t next = kFirstId;
};

Table& table() {
    static Table t;
    return t;
}
} // namespace

namespace hotkeyatoms {

uint16_t find(const QString& name) {
    if (name.isEmpty())
        return 0;
    const Table& t = table();
    const auto it = t.ids.find(name.toCaseFolded());
    return it == t.ids.end() ? 0 : it->second;
}

uint16_t add(const QString& name) {
    if (name.isEmpty() || find(name) != 0)
        return 0;
    Table& t = table();
    // The lowest free id, so that ids freed are used again and the range lasts.
    uint16_t id = 0;
    if (!t.freed.empty()) {
        id = *t.freed.begin();
        t.freed.erase(t.freed.begin());
    } else if (t.next <= kLastId) {
        id = static_cast<uint16_t>(t.next++);
    } else {
        return 0;
    }
    t.names.emplace(id, name);
    t.ids.emplace(name.toCaseFolded(), id);
    return id;
}

bool remove(uint16_t id) {
    Table& t = table();
    const auto it = t.names.find(id);
    if (it == t.names.end())
        return false;
    t.ids.erase(it->second.toCaseFolded());
    t.names.erase(it);
    t.freed.insert(id);
    return true;
}

QString name(uint16_t id) {
    const Table& t = table();
    const auto it = t.names.find(id);
    return it == t.names.end() ? QString() : it->second;
}

} // namespace hotkeyatoms
