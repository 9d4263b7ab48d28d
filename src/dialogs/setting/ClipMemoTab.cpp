/*
 * Shows one clip memo at a time in a text box, with two buttons that step backward or forward
 * through the memos and one that saves the shown text. showMemo records the shown memo's index in
 * m_clipTabIndex. The step buttons read that index to pick the next memo, wrapping at either end,
 * and the save button reads it to choose which memo to overwrite. load starts at the first memo.
 */
#include "dialogs/setting/ClipMemoTab.h"

#include "dialogs/MessageBox.h"
#include "settings/ClipMemo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace settinglayout;

ClipMemoTab::ClipMemoTab(QWidget* parent) : SettingTab(parent) {
    m_label7 = place(new QLabel(this), tw(120, 240, 3000, 255), QStringLiteral("Label7"));
    m_text3 = place(new QPlainTextEdit(this), tw(120, 480, 7335, 3495), QStringLiteral("Text3"));
    m_text3->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Index 0 steps back and index 1 steps forward, because Command8_Click maps its index that
    // way.
    static constexpr const char* kCaptions[2] = {"戻る", "次へ"};
    for (int j = 0; j < 2; ++j) {
        m_command8[size_t(j)] =
            place(new QPushButton(QString::fromUtf8(kCaptions[j]), this),
                  tw(j == 0 ? 3960 : 5160, 4200, 1095, 495), QStringLiteral("Command8_%1").arg(j));
        m_command8[size_t(j)]->setAutoDefault(false);
        connect(m_command8[size_t(j)], &QPushButton::clicked, this, [this, j] { Command8_Click(j); });
    }
    m_command7 = place(new QPushButton(QStringLiteral("保存"), this), tw(6360, 4200, 1095, 495),
                       QStringLiteral("Command7"));
    m_command7->setAutoDefault(false);
    connect(m_command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void ClipMemoTab::load() {
    showMemo(0);
}

void ClipMemoTab::showMemo(int32_t index) {
    m_clipTabIndex = index;
    m_label7->setText(QStringLiteral("ClipMemo - No.%1").arg(index + 1));
    // The box is overwritten, so any unsaved edits to the previous memo are gone once another memo
    // is shown.
    m_text3->setPlainText(clipMemos[index]);
}

void ClipMemoTab::Command8_Click(int index) {
    constexpr int32_t n = ClipMemo::kCount;
    // Adding n - 1 instead of subtracting 1 keeps the value non-negative. Back from 0 gives (0 + n
    // - 1) % n = n - 1, the last memo. Forward from n - 1 gives 0.
    showMemo(index == 0 ? (m_clipTabIndex + n - 1) % n : (m_clipTabIndex + 1) % n);
}

void ClipMemoTab::Command7_Click() {
    const QString text = m_text3->toPlainText();
    // The limit is counted in UTF-8 bytes, not characters. An oversized text is refused with a
    // warning, and the stored memo stays as it was.
    if (const qint64 size = text.toUtf8().size(); size > ClipMemo::kMaxBytes) {
        msgbox::show(this, QStringLiteral("vopakidock"), ClipMemo::tooLargeMessage(size),
                     QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    clipMemos.setText(m_clipTabIndex, text);
}
