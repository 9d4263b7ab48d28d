#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The splash screen: the product's logo with the version, for 1.3 seconds. It only says when its
// time is up; whoever opened it shows what comes next.
class startup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 1300;

    explicit startup(QWidget* parent = nullptr);

    // "build # major.minor.revision"
    static QString buildText(int major, int minor, int revision);

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer Timer1;

    void Timer1Timer(); // the one tick: done, the splash closes

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_finished = false;
};
