#include "Pulse.h"

#include "Sandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace pulse {

namespace {

constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;

QString logPath() {
    return sandbox::root() + "/pulseaudio.log";
}

// libpulse would follow these to another server (the desktop's, say) instead of ours.
void forgetOtherServers() {
    for (const char* var : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_CLIENTCONFIG",
                            "PULSE_COOKIE", "PULSE_SINK", "PULSE_SOURCE"})
        qunsetenv(var);
}

// An environment built from nothing: ours must not reach the desktop's session bus or display.
QProcessEnvironment baseEnvironment() {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("LANG", "C");
    env.insert("HOME", qEnvironmentVariable("HOME"));
    env.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
    env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // A bus that is not there: the server does not go looking for one (or start one) itself.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox::root() + "/no-session-bus");
    return env;
}

QProcessEnvironment pactlEnvironment() {
    const QString conf = sandbox::root() + "/pulse-client.conf";
    if (!QFile::exists(conf)) {
        QFile f(conf);
        if (f.open(QIODevice::WriteOnly))
            f.write("autospawn = no\n");
    }
    QProcessEnvironment env = baseEnvironment();
    env.insert("PULSE_CLIENTCONFIG", conf);
    return env;
}

bool serverReady() {
    const Run r = pactl({"info"});
    return r.rc == 0 && r.out.contains("Default Sink: test_null");
}

} // namespace

Server::Server() : m_process(new QProcess) {
    forgetOtherServers();
}

Server::~Server() {
    stop();
    delete m_process;
}

bool Server::start() {
    stop();
    forgetOtherServers();
    m_process->setProcessEnvironment(baseEnvironment());
    m_process->setStandardOutputFile(logPath(), QIODevice::Append);
    m_process->setStandardErrorFile(logPath(), QIODevice::Append);
    // Ends with us, however we end.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // In the foreground (not -D): a daemon leaves our process group, and once ended it may linger as
    // an orphan not yet reaped, whose pid file then keeps the next server from starting.
    m_process->start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1",
                                    "--load=module-native-protocol-unix auth-anonymous=1",
                                    "--load=module-null-sink sink_name=test_null"});
    if (!m_process->waitForStarted(kStartMs))
        return false;
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running)
            return false;
        if (serverReady())
            return true;
        QThread::msleep(20);
    }
    return false;
}

void Server::stop() {
    if (!running())
        return;
    resume();
    m_process->terminate();
    if (!m_process->waitForFinished(kStopMs))
        kill();
}

void Server::kill() {
    if (!running())
        return;
    m_process->kill();
    m_process->waitForFinished(kStopMs);
}

void Server::pause() {
    if (running())
        ::kill(static_cast<pid_t>(m_process->processId()), SIGSTOP);
}

void Server::resume() {
    if (running())
        ::kill(static_cast<pid_t>(m_process->processId()), SIGCONT);
}

bool Server::running() const {
    return m_process->state() != QProcess::NotRunning;
}

QString Server::log() const {
    QFile f(logPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

Run pactl(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(pactlEnvironment());
    p.start("pactl", args);
    Run r;
    if (!p.waitForStarted(kStartMs)) {
        r.err = "pactl did not start";
        return r;
    }
    if (!p.waitForFinished(kStartMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "pactl did not end";
        return r;
    }
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QList<int> sinkVolumes() {
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 /  50% / -18.06 dB"
    const Run r = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    QList<int> out;
    if (r.rc != 0)
        return out;
    static const QRegularExpression channel(R"(:\s*(\d+)\s*/\s*\d+%)");
    for (auto it = channel.globalMatch(r.out.section('\n', 0, 0)); it.hasNext();)
        out.append(it.next().captured(1).toInt());
    return out;
}

bool setSinkVolume(const QStringList& values) {
    return pactl(QStringList{"set-sink-volume", "@DEFAULT_SINK@"} + values).rc == 0;
}

bool answers() {
    return pactl({"info"}).rc == 0;
}

} // namespace pulse
