/*
 * Keeps the eight memo texts in memory and mirrors each into the "clipmemo" section as memo0 to
 * memo7. changed(i) is emitted only when a memo's text or its deleted state really changes.
 * setText and remove write at once through putIniString; a deleted memo's key is removed from the
 * file.
 */
#include "settings/ClipMemo.h"

#include "settings/INICont.h"

#include <QLocale>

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
        // A deleted memo counts as changed on reload even when its text is still empty, since
        // loading clears its deleted flag.
        if (text != m_texts[i] || m_deleted[i]) {
            m_texts[i] = text;
            m_deleted[i] = false;
            Q_EMIT changed(i);
        }
    }
}

QString ClipMemo::tooLargeMessage(qint64 size) {
    constexpr qint64 kMB = 1024 * 1024;
    const QLocale japanese(QLocale::Japanese);
    // From 10 MB up, the size is shown in whole megabytes, truncated: 15,000,000 bytes shows 14.
    // Below that it is shown in bytes, grouped as the locale groups digits.
    const QString amount = size >= 10 * kMB ? QStringLiteral("約 %1 MB ").arg(japanese.toString(size / kMB))
                                            : QStringLiteral("%1 バイト").arg(japanese.toString(size));
    return QStringLiteral("テキストが大きすぎて、クリップメモに登録できません。\n"
                          "このテキスト: %1以上\n"
                          "登録できるのは %2 KB（%3 バイト）までです。")
        .arg(amount, japanese.toString(kMaxBytes / 1024), japanese.toString(kMaxBytes));
}

const QString& ClipMemo::operator[](int i) const {
    // A reference must outlive the call, hence the static empty text for an invalid index.
    static const QString none;
    return valid(i) ? m_texts[i] : none;
}

void ClipMemo::setText(int i, const QString& text) {
    if (!valid(i))
        return;
    const bool differs = m_deleted[i] || m_texts[i] != text;
    m_texts[i] = text;
    m_deleted[i] = false;
    // Written even when the text is unchanged, so the key is present in the file afterwards.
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
    // Only the text is compared, so removing a memo that is already empty still deletes its key
    // but emits nothing.
    const bool differs = !m_texts[i].isEmpty();
    m_texts[i].clear();
    m_deleted[i] = true;
    write(i);
    if (differs)
        Q_EMIT changed(i);
}
