/*
 * Builds a private desktop for a test process inside a temporary folder and reads back what a
 * recorder program writes there. enter() creates the folder once, points HOME, the XDG folders and
 * the recorder's record folder into it, and puts its bin folder, holding a link to the recorder,
 * first on PATH. It also makes the recorder the default application for folders, text, HTML,
 * bitmaps and web and mail links. root() and every path built on it need enter() to have run
 * first. records() parses the recorder's JSON files, waitForRecords() polls them and
 * clearRecords() empties the folder.
 */
#include "Sandbox.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace sandbox {

namespace {
// Set only by enter(); null until then, so root() and the paths derived from it must not be called
// earlier.
QTemporaryDir* g_dir = nullptr;

} // namespace

QString root() {
    return g_dir->path();
}
QString recordDir() {
    return root() + "/records";
}
QString binDir() {
    return root() + "/bin";
}
QString recorderPath() {
    return QStringLiteral(VOPAKI_RECORDER);
}

void enter() {
    // A second call keeps the first folder and environment, so every caller in the process shares
    // one sandbox.
    if (g_dir)
        return;
    g_dir = new QTemporaryDir(QDir::tempPath() + "/vopaki-test-XXXXXX");
    const QString r = root();
    for (const char* sub :
         {"home", "home/.config", "home/.local/share", "home/.cache", "runtime", "records", "bin"})
        QDir().mkpath(r + "/" + sub);
    // Owner-only access (0700), the mode the XDG base directory rules expect of XDG_RUNTIME_DIR.
    QFile::setPermissions(r + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (r + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + "/home/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/home/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (r + "/home/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (r + "/runtime").toUtf8());
    qputenv("VOPAKI_RECORDER_DIR", recordDir().toUtf8());
    // Prepending binDir makes "vopaki-recorder" resolve to the link before any other program of
    // that name on the inherited PATH.
    qputenv("PATH", (binDir() + ":" + qEnvironmentVariable("PATH")).toUtf8());
    QFile::link(recorderPath(), binDir() + "/vopaki-recorder");

    // The recorder opens folders, text files, bitmaps, web pages, web addresses and mail links.
    writeBytes(r + "/home/.local/share/applications/vopaki-recorder.desktop",
               "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorderPath().toUtf8() +
                   " %u\nMimeType=inode/directory;text/plain;text/html;image/bmp;x-scheme-handler/"
                   "http;x-scheme-handler/https;x-scheme-handler/mailto;\n"
                   "NoDisplay=true\n");
    writeBytes(r + "/home/.config/mimeapps.list",
               "[Default Applications]\ninode/directory=vopaki-recorder.desktop\n"
               "text/plain=vopaki-recorder.desktop\ntext/html=vopaki-recorder.desktop\n"
               "image/bmp=vopaki-recorder.desktop\n"
               "x-scheme-handler/http=vopaki-recorder.desktop\n"
               "x-scheme-handler/https=vopaki-recorder.desktop\n"
               "x-scheme-handler/mailto=vopaki-recorder.desktop\n");
}

QList<Record> records() {
    QList<Record> out;
    QDir dir(recordDir());
    // Time order reversed puts the oldest record first, matching the order the recorder wrote
    // them.
    const auto entries = dir.entryInfoList({"record-*.json"}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& fi : entries) {
        QFile f(fi.filePath());
        // An unreadable file is skipped; one that is not a JSON object still yields a Record, with
        // every field empty.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Record rec;
        rec.program = o["program"].toString();
        rec.cwd = o["cwd"].toString();
        for (const auto& a : o["args"].toArray())
            rec.args.append(a.toString());
        const QJsonObject env = o["env"].toObject();
        for (auto it = env.begin(); it != env.end(); ++it)
            rec.env.insert(it.key(), it.value().toString());
        out.append(rec);
    }
    return out;
}

QList<Record> waitForRecords(int count, int ms) {
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + ms;
    QList<Record> r = records();
    // Polls every 20 ms; at the deadline it returns what it has, which may be fewer than count.
    while (r.size() < count && QDateTime::currentMSecsSinceEpoch() < end) {
        QThread::msleep(20);
        r = records();
    }
    return r;
}

void clearRecords() {
    QDir dir(recordDir());
    // Removes every file in the folder, not only those named record-*.json.
    for (const QString& f : dir.entryList(QDir::Files))
        dir.remove(f);
}

} // namespace sandbox
