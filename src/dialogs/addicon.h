#pragma once

#include "dialogs/DialogCaches.h"
#include "items/Registration.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class vopaki;

// The registration dialog: registers a slot or changes it. It edits the slot it was opened for and
// writes it only when 登録 is pressed. It closes only by its two buttons (Escape is キャンセル); each
// opening is a fresh dialog, and closing it brings the launcher back.
class addicon : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "vopakidock アイコン登録・変更";
    static constexpr const char* kFileTitle = "vopakidock - ファイルの選択";
    static constexpr const char* kFolderTitle = "vopakidock - フォルダの選択";
    static constexpr const char* kWorkingFolderTitle = "フォルダの選択";

    // The dialog for `slot`, filled from it. `launcher` (may be null) is redrawn after registering and
    // shown again when the dialog closes.
    addicon(int32_t slot, vopaki* launcher);
    ~addicon() override;

    int32_t slot() const { return m_slot; }
    // The selected kind (appFlag 1 to 11).
    int32_t selectedKind() const;
    int32_t selectedLaunchOption() const;
    const QString& chosenIconPath() const { return m_chosen.path; }
    int32_t chosenIconNum() const { return m_chosen.num; }
    // What the icon preview shows.
    const QImage& preview() const { return m_preview; }

    // The buttons' handlers.
    void Command1_Click(); // 登録
    void Command2_Click(); // キャンセル
    void Command3_Click(); // the target's "..."
    void Command4_Click(); // 最適なアイコンを探す
    void Command5_Click(); // アイコンの変更
    void Command6_Click(); // the working folder's "..."
    void Command7_Click(); // "?"
    void Command8_Click(); // the shortcut for the desktop's launcher
    // A click on a kind button (also when the dialog selects one itself).
    void Option1_Click(int index);

    // The file dialog filters of the target, in the dialog's own form (description, pattern, ...).
    static QString applicationFilter();
    static QString fileFilter();

public slots:
    void reject() override; // Escape

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void formLoad();
    void fillFromTarget(const QString& path);
    void text1Enter();
    void drawPreview();
    void unload();
    QString text1() const;

    int32_t m_slot;
    QPointer<vopaki> m_launcher;
    registration::IconChoice m_chosen; // chosenIconPath, chosenIconNum
    QImage m_preview;
    bool m_unloaded = false;
    OpenDialog m_openDialog;

    QGroupBox *m_frame1 = nullptr, *m_frame2 = nullptr, *m_frame3 = nullptr, *m_frame4 = nullptr,
              *m_frame5 = nullptr, *m_frame6 = nullptr;
    std::array<QRadioButton*, registration::kKindCount> m_option1{};
    std::array<QRadioButton*, 3> m_option2{};
    std::array<QLabel*, 3> m_label2{};
    QLabel *m_label1 = nullptr, *m_label3 = nullptr, *m_label4 = nullptr, *m_label5 = nullptr;
    QLabel* m_picture1 = nullptr;
    std::array<QLineEdit*, 5> m_text{};      // Text1 to Text5
    std::array<QPushButton*, 8> m_command{}; // Command1 to Command8
};

// Opens the registration dialog for `slot`: the launcher is hidden and the dialog shown, modeless. Only
// one is open at a time; while it is, another call brings it to the front and changes nothing.
// The left click on an empty slot and the slot menu's "登録・変更" both come here.
addicon* openRegistration(vopaki* launcher, int32_t slot);
// The open registration dialog, or null.
addicon* openRegistrationDialog();
