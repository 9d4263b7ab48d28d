#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The ClipMemo edit dialog: edits one memo's text and registers it. The launcher window is disabled
// while it is open and enabled again however it closes.
class textinputfrm : public QDialog {
    Q_OBJECT
public:
    // Edits memo `memo`; `launcher` is the window to enable again when the dialog closes.
    textinputfrm(int memo, QWidget* launcher);

    int memo() const { return m_memo; }

    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // 登録
    QPushButton* Command2 = nullptr; // キャンセル

    // 登録: an empty text is refused and the dialog stays open; any other text becomes the memo.
    void Command1Click();
    // キャンセル: closes without a change.
    void Command2Click();

    void done(int result) override;

private:
    int m_memo;
    QPointer<QWidget> m_launcher;
};
