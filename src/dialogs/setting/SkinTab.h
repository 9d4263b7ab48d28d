#pragma once

#include "dialogs/setting/SettingTab.h"

#include <QImage>
#include <QPointer>

#include <array>

class QFrame;
class QListWidget;
class QPushButton;
class QScrollBar;
class SkinPreview;

// The skin panel: the launcher's skin chosen among the bitmaps of the program folder and of the user's
// skin folder, previewed in the window's outline, and the three colours of the status line and the
// command box. Its own button saves them and gives them to the running launcher at once; closing the
// dialog with changes left unsaved asks first.
class SkinTab : public SettingTab {
    Q_OBJECT
public:
    static constexpr const char* kDamaged = "ファイルが壊れているか、利用可能なファイルではありません。";

    SkinTab(QWidget* parent, vopaki* launcher);

    void load() override;
    bool mayClose(bool selected) override;

    QListWidget* List2() const { return m_list2; }
    QScrollBar* HScroll2(int i) const { return m_hscroll2[size_t(i)]; }
    QFrame* Picture5(int g) const { return m_picture5[size_t(g)]; }
    SkinPreview* preview() const { return m_picture1; }
    // The skin the list names: "default" for its first row, else the file's full path.
    QString chosenSkin() const;

    void List2_Click();
    void HScroll2_Scroll(int i);
    void Command9_Click();  // 一覧更新
    void Command10_Click(); // 画像編集
    void Command12_Click(); // フォルダを開く
    void Command13_Click(); // スキン設定を保存する

private:
    void fillList();
    QColor groupColour(int g) const;
    bool changed() const;

    QPointer<vopaki> m_launcher;
    QImage m_builtIn;
    // The skin the list showed for the saved setting, to tell a change from it.
    QString m_savedSkin;
    // The list is being filled for the saved setting: a file that cannot be shown is passed over
    // silently, as start-up does.
    bool m_filling = false;
    SkinPreview* m_picture1 = nullptr;
    QListWidget* m_list2 = nullptr;
    std::array<QScrollBar*, 9> m_hscroll2{};
    std::array<QFrame*, 3> m_picture5{};
};
