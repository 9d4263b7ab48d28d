#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

// A private PulseAudio server for a test process, in the sandbox's XDG_RUNTIME_DIR (call
// sandbox::enter() first), with one null output "test_null" as the default sink. Clients of this
// process find it through $XDG_RUNTIME_DIR/pulse/native; the variables that would lead libpulse
// to another server are removed from this process's environment.
//
// The server runs in the foreground as a child of the test process and is told to end when the
// test process ends, so that a test that crashes leaves no server behind.
namespace pulse {

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts the server and waits until it answers with its sink in place; false (see log()) when
    // it does not within a few seconds. Starting a running server stops it first.
    bool start();
    // Asks the server to end and waits for it.
    void stop();
    // Ends it at once, as a crash would; its socket file stays behind.
    void kill();
    // Freezes and thaws it: a server that takes the connection but does not answer.
    void pause();
    void resume();
    bool running() const;
    // What the server printed (its log goes to a file in the sandbox).
    QString log() const;

private:
    QProcess* m_process = nullptr;
};

struct Run {
    int rc = -1;
    QString out, err;
};
// Runs pactl against the private server (never one of the desktop's, and never starting one).
Run pactl(const QStringList& args);
// The default sink's volume per channel, raw (65536 = 100 %); empty when it cannot be read.
QList<int> sinkVolumes();
// Sets the default sink's volume; "50%", "32768", or one value per channel.
bool setSinkVolume(const QStringList& values);
// True when a server answers on the sandbox's socket.
bool answers();

} // namespace pulse
