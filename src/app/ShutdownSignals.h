#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, `kill`) end the launcher the way its
// quit button does, from the event loop: a signal handler only writes a byte to a pipe, and the
// notifier on the other end emits `requested`.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

signals:
    void requested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};
