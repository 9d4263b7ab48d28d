#pragma once

#include "dialogs/DialogCaches.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;
class SettingTab;
class vopaki;

// The settings dialog: six panels chosen by a column of buttons on the right, and 閉じる. The panels
// are classes of their own (SettingTab); this frame opens them, switches between them and, on 閉じる,
// applies them in order and brings the launcher back. It has no close box: 閉じる is the only way out.
class settingForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "設定";
    static constexpr int kPanelCount = 6;
    // The panels by their number in the tab column's order of numbers.
    enum Panel { General = 0, Commands = 1, Skin = 2, ClipMemoList = 3, About = 4, SearchEngines = 5 };

    explicit settingForm(vopaki* launcher);
    ~settingForm() override;

    SettingTab* tab(int panel) const { return m_fre[size_t(panel)]; }
    QRadioButton* tabButton(int panel) const { return m_option3[size_t(panel)]; }
    int32_t maxiconAtOpen() const { return m_maxiconAtOpen; }
    vopaki* launcher() const { return m_launcher; }

    // A click on the tab button of `panel`.
    void Option3_Click(int panel);
    // 閉じる: applies every panel and closes; false when a panel kept the dialog open.
    bool Command5_Click();

public slots:
    void reject() override; // Escape: as 閉じる

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void formLoad();
    void unload();

    QPointer<vopaki> m_launcher;
    int32_t m_maxiconAtOpen = 0;
    bool m_unloaded = false;
    OpenDialog m_openDialog;
    std::array<SettingTab*, kPanelCount> m_fre{};
    QGroupBox* m_frame11 = nullptr;
    std::array<QRadioButton*, kPanelCount> m_option3{};
    QPushButton* m_command5 = nullptr;
};

// Opens the settings dialog: the launcher is hidden and the dialog shown, modeless. Only one is open at
// a time; while it is, another call brings it to the front.
settingForm* openSetting(vopaki* launcher);
// The open settings dialog, or null.
settingForm* openSettingDialog();
