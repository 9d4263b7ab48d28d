#pragma once

#include "dialogs/setting/SettingTab.h"

#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The ClipMemo panel: one of the eight memos at a time, saved by its own button.
class ClipMemoTab : public SettingTab {
    Q_OBJECT
public:
    explicit ClipMemoTab(QWidget* parent);

    void load() override;

    int32_t clipTabIndex() const { return m_clipTabIndex; }
    QLabel* Label7() const { return m_label7; }
    QPlainTextEdit* Text3() const { return m_text3; }

    void Command8_Click(int index); // 0: 戻る, 1: 次へ
    void Command7_Click();          // 保存

private:
    void showMemo(int32_t index);

    int32_t m_clipTabIndex = 0;
    QLabel* m_label7 = nullptr;
    QPlainTextEdit* m_text3 = nullptr;
    std::array<QPushButton*, 2> m_command8{};
    QPushButton* m_command7 = nullptr;
};
