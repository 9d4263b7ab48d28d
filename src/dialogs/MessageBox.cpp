/*
 * Every box of the program passes through show. When a test hook is set, show hands it a
 * description of the box; otherwise it builds a real QMessageBox. It keeps a count of open boxes
 * for isOpen. warning and question only fix the title, icon and buttons.
 */
#include "dialogs/MessageBox.h"

#include <QAbstractButton>

namespace msgbox {

namespace {
Answerer g_answerer;
// This is a count rather than a flag, because exec runs an event loop and another box can open
// inside it; isOpen stays true until the outer box closes.
int g_open = 0;
} // namespace

void setTestAnswerer(Answerer answerer) {
    g_answerer = std::move(answerer);
}

bool isOpen() {
    return g_open > 0;
}

QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, const ButtonTexts& buttonTexts) {
    ++g_open;
    QMessageBox::StandardButton answer;
    if (g_answerer) {
        answer = g_answerer(Shown{title, text, icon, buttons, buttonTexts});
    } else {
        // A line break written as a carriage return alone shows as one (Qt would show a blank).
        QString shownText = text;
        // The order matters: pairs are turned into one newline first, so "a\r\nb" keeps a single
        // break instead of two.
        shownText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QMessageBox box(icon, title, shownText, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        for (const auto& [button, caption] : buttonTexts)
            if (QAbstractButton* b = box.button(button))
                b->setText(caption);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // exec returns the value of the pressed standard button, which is why it is cast back.
        answer = static_cast<QMessageBox::StandardButton>(box.exec());
    }
    --g_open;
    return answer;
}

void warning(QWidget* parent, const QString& text) {
    show(parent, QStringLiteral("警告"), text, QMessageBox::Critical, QMessageBox::Ok);
}

bool question(QWidget* parent, const QString& text) {
    return show(parent, QStringLiteral("vopakidock - 確認"), text, QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace msgbox
