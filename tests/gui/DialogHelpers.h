#pragma once

#include "FormHelpers.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `act` on the modal dialog named `name` (its object name, else its class) as soon as it is shown (a
// modal dialog blocks the test until something closes it). The watch ends with the object, so that it cannot
// act on a later dialog.
class ModalWatch {
public:
    ModalWatch(const QString& name, std::function<void(QDialog*)> act) : m_timer(std::make_unique<QTimer>()) {
        m_timer->setInterval(10);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, name, act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || (dialog->objectName() != name && dialog->metaObject()->className() != name))
                return;
            m_timer->stop();
            m_seen = true;
            act(dialog);
        });
        m_timer->start();
    }
    bool seen() const { return m_seen; }

private:
    std::unique_ptr<QTimer> m_timer;
    bool m_seen = false;
};

// A form's test whose message boxes are answered with OK and whose small input dialogs are answered
// from `answers` in turn (empty: cancelled); what they showed and asked is kept.
class AnsweredFormFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        module1::setTestDialogAnswerer([this](const QString& title) {
            asked.append(title);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    void TearDown() override {
        msgbox::setTestAnswerer({});
        module1::setTestDialogAnswerer({});
        FormFixture::TearDown();
    }
    QStringList shownTexts() const {
        QStringList texts;
        for (const msgbox::Shown& s : shown)
            texts << s.text;
        return texts;
    }

    QList<msgbox::Shown> shown;
    QStringList answers, asked;
};
