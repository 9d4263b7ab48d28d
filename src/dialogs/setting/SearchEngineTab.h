#pragma once

#include "dialogs/setting/SettingTab.h"

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The search-engine panel: the twelve engines as rows of name, address and suffix, and the current
// engine. A working copy: the dialog's close applies it; DEL and UnDo only change what is shown.
class SearchEngineTab : public SettingTab {
    Q_OBJECT
public:
    static constexpr int kRows = 12;

    explicit SearchEngineTab(QWidget* parent);

    void load() override;
    void apply(vopaki* launcher) override;

    QRadioButton* option5(int i) const { return m_option5[size_t(i)]; }
    QLineEdit* Text5(int i) const { return m_text5[size_t(i)]; }
    QLineEdit* Text6(int i) const { return m_text6[size_t(i)]; }
    QLineEdit* Text7(int i) const { return m_text7[size_t(i)]; }
    QPushButton* Command14(int i) const { return m_command14[size_t(i)]; }

    void Command14_Click(int i);     // DEL / UnDo of row i
    void Command15_Click(int index); // 0: All Delete, 1: All UnDo

private:
    std::array<QRadioButton*, kRows> m_option5{};
    std::array<QLineEdit*, kRows> m_text5{}, m_text6{}, m_text7{};
    std::array<QPushButton*, kRows> m_command14{};
    std::array<QPushButton*, 2> m_command15{};
};
