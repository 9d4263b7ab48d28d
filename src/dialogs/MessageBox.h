#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here, so that they look alike and so that tests can
// answer them.
namespace msgbox {

enum class Kind { Warning, Question, Information };

// A refusal or an error: title "警告", the stop icon, OK.
void warning(QWidget* parent, const QString& text);
// A yes/no question: title "vopakidock - 確認", the question icon. True for Yes.
bool question(QWidget* parent, const QString& text);
// Captions of their own for some buttons of a box, where "Yes" and "No" would not say what happens.
using ButtonTexts = QList<QPair<QMessageBox::StandardButton, QString>>;

// Any other box: the given title, icon and buttons; returns the button pressed.
QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                 const ButtonTexts& buttonTexts = {});

// Test hook: when set, boxes are not shown; the hook sees each box and gives its answer.
struct Shown {
    QString title, text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    ButtonTexts buttonTexts = {};
};
using Answerer = std::function<QMessageBox::StandardButton(const Shown&)>;
void setTestAnswerer(Answerer answerer);

// True while a box is open (the launcher must not hide under it).
bool isOpen();

} // namespace msgbox
