#pragma once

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
