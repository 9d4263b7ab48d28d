#include "window/textinputfrm.h"

#include "dialogs/MessageBox.h"
#include "settings/ClipMemo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The layout in twips, 15 to a pixel.
QRect twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

} // namespace

textinputfrm::textinputfrm(int memo, QWidget* launcher)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_memo(memo), m_launcher(launcher) {
    setObjectName(QStringLiteral("textinputfrm"));
    setWindowTitle(QStringLiteral("ClipMemo 編集"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QRect client = twips(0, 0, 5745, 3150);
    setFixedSize(client.size());
    // The launcher's own face and size: the layout is made for it.
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(12);
    setFont(font);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Its right edge would lie beyond the dialog's: kept inside, so that the scroll bar shows whole.
    Text1->setGeometry(twips(0, 0, 5775, 2535).intersected(client));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setTabChangesFocus(true);
    Text1->setPlainText(clipMemos[memo]);

    Label1 = new QLabel(
        QStringLiteral("Memoしておくテキストを入力してください。vopakidock の ClipMemo に登録します。"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(0, 2640, 3375, 495));
    Label1->setWordWrap(true);
    font.setPixelSize(10); // the hint fits its two lines
    Label1->setFont(font);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setLineWidth(1);
    Label1->setAutoFillBackground(true);
    QPalette hint = Label1->palette();
    hint.setColor(QPalette::Window, hint.color(QPalette::ToolTipBase));
    hint.setColor(QPalette::WindowText, hint.color(QPalette::ToolTipText));
    Label1->setPalette(hint);

    Command1 = new QPushButton(QStringLiteral("登録"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(3600, 2640, 975, 495));
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(4680, 2640, 975, 495));
    // Enter in the text box is a new line, not a click on a button.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &textinputfrm::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &textinputfrm::Command2Click);
    Text1->setFocus();
}

void textinputfrm::Command1Click() {
    const QString text = Text1->toPlainText();
    if (text.isEmpty()) {
        msgbox::show(this, QStringLiteral("vopakidock"), QStringLiteral("登録文字を入力してください。"),
                     QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    if (const qint64 size = text.toUtf8().size(); size > ClipMemo::kMaxBytes) {
        msgbox::show(this, QStringLiteral("vopakidock"), ClipMemo::tooLargeMessage(size),
                     QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    clipMemos.setText(m_memo, text);
    accept();
}

void textinputfrm::Command2Click() {
    reject();
}

void textinputfrm::done(int result) {
    // Escape, the window closed from outside and both buttons all end here.
    if (m_launcher)
        m_launcher->setEnabled(true);
    QDialog::done(result);
}
