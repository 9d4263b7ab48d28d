#include "settings/ClipMemo.h"

#include "settings/INICont.h"

ClipMemo clipMemos;

namespace {

const QString kSection = QStringLiteral("clipmemo");

QString keyOf(int i) {
    return QStringLiteral("memo%1").arg(i);
}

} // namespace

void ClipMemo::load() {
    for (int i = 0; i < kCount; ++i) {
        const QString text = getIniString(kSection, keyOf(i), QString());
        if (text != m_texts[i] || m_deleted[i]) {
            m_texts[i] = text;
            m_deleted[i] = false;
            Q_EMIT changed(i);
        }
    }
}

const QString& ClipMemo::operator[](int i) const {
    static const QString none;
    return valid(i) ? m_texts[i] : none;
}

void ClipMemo::setText(int i, const QString& text) {
    if (!valid(i))
        return;
    const bool differs = m_deleted[i] || m_texts[i] != text;
    m_texts[i] = text;
    m_deleted[i] = false;
    write(i);
    if (differs)
        Q_EMIT changed(i);
}

void ClipMemo::write(int i) {
    if (!valid(i))
        return;
    putIniString(kSection, keyOf(i), m_deleted[i] ? std::nullopt : std::optional<QString>(m_texts[i]));
}

void ClipMemo::remove(int i) {
    if (!valid(i))
        return;
    const bool differs = !m_texts[i].isEmpty();
    m_texts[i].clear();
    m_deleted[i] = true;
    write(i);
    if (differs)
        Q_EMIT changed(i);
}
