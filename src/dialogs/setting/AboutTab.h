#pragma once

#include "dialogs/setting/SettingTab.h"
#include "window/ProgramPages.h"

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

// The About page: the logo with the version, the run-time components and their versions, whether the
// master volume can be controlled, and the program's links. A link opens its address through the
// command box's doCommand and then closes the dialog as 閉じる does. The components and the mixer are
// asked each time a dialog first shows the page.
class AboutTab : public SettingTab {
    Q_OBJECT
public:
    static constexpr int kLinkCount = 4;

    explicit AboutTab(QWidget* parent);

    void load() override;

    // "Version : major.minor.revision"
    static QString versionText(int major, int minor, int revision);
    // "build # revision"
    static QString buildText(int revision);

    // Shows these link rows, top to bottom; the others are hidden. load() shows the built-in ones.
    void showLinks(const QList<pages::Link>& links);

    QLabel* Label6() const { return m_label6; }
    QLabel* Label13() const { return m_label13; }
    QPlainTextEdit* Text8() const { return m_text8; }
    QLabel* Label17() const { return m_label17; }
    QLabel* Label14(int i) const { return m_label14[size_t(i)]; }
    QLabel* Label19(int i) const { return m_label19[size_t(i)]; }
    QFrame* Line1() const { return m_line1; }

    void Label14_Click(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void askSystem(); // the run-time versions and the mixer
    void showLogo();
    void underline(int i); // -1: out of sight

    bool m_askedSystem = false;

    QLabel* m_label6 = nullptr;
    QLabel* m_label13 = nullptr;
    QPlainTextEdit* m_text8 = nullptr;
    QLabel* m_label17 = nullptr;
    QLabel* m_picture2 = nullptr;
    QWidget* m_picture3 = nullptr;
    std::array<QLabel*, kLinkCount> m_label14{};
    std::array<QLabel*, kLinkCount> m_label19{};
    QFrame* m_line1 = nullptr;
};
