#pragma once

#include "dialogs/setting/SettingTab.h"

#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The command panel: the named commands of the command box, each add, change and delete written to
// the settings file at once; and three switches of the command box, written when the dialog closes.
class CommandTab : public SettingTab {
    Q_OBJECT
public:
    static constexpr int kKindCount = 6;

    explicit CommandTab(QWidget* parent);

    void load() override;
    void apply(vopaki* launcher) override;

    QListWidget* List1() const { return m_list1; }
    QLineEdit* Text1() const { return m_text1; }
    QLineEdit* Text2() const { return m_text2; }
    QRadioButton* Option1(int k) const { return m_option1[size_t(k)]; }

    void List1_Click();
    void Option1_Click(int k);
    void Command1_Click(); // "..."
    void Command2_Click(); // 新規追加
    void Command3_Click(); // 変更する
    void Command4_Click(); // 削除

private:
    std::optional<int32_t> selectedKind() const;
    void clearKind();
    int selectedRow() const;

    QGroupBox *m_frame4 = nullptr, *m_frame2 = nullptr, *m_frame1 = nullptr;
    QLineEdit *m_text1 = nullptr, *m_text2 = nullptr;
    std::array<QRadioButton*, kKindCount> m_option1{};
    QButtonGroup* m_kinds = nullptr;
    QPushButton *m_command1 = nullptr, *m_command2 = nullptr, *m_command3 = nullptr, *m_command4 = nullptr;
    QListWidget* m_list1 = nullptr;
    QCheckBox *m_check2 = nullptr, *m_check3 = nullptr, *m_check5 = nullptr;
};
