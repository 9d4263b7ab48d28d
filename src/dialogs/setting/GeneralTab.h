#pragma once

#include "dialogs/setting/SettingTab.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The general panel: hiding delay, scroll step and slot count, what a drop on a folder slot does,
// and the switches of the section "Setting". A working copy: nothing is written before the dialog
// closes, except the autostart entry, which its button writes at once.
class GeneralTab : public SettingTab {
    Q_OBJECT
public:
    explicit GeneralTab(QWidget* parent);

    void load() override;
    void apply(vopaki* launcher) override;

    QScrollBar* HScroll1(int i) const { return m_hscroll1[size_t(i)]; }
    QLabel* Label3(int i) const { return m_label3[size_t(i)]; }

    void Command6_Click(int i);  // "Default"
    void Command11_Click();      // register in the autostart folder
    void HScroll1_Change(int i); // the value label follows its scroll bar

private:
    std::array<QScrollBar*, 3> m_hscroll1{};
    std::array<QLabel*, 3> m_label3{};
    std::array<QPushButton*, 3> m_command6{};
    std::array<QRadioButton*, 3> m_option2{};
    QCheckBox *m_check1 = nullptr, *m_check4 = nullptr, *m_check7 = nullptr, *m_check8 = nullptr,
              *m_check10 = nullptr;
    QPushButton* m_command11 = nullptr;
};
