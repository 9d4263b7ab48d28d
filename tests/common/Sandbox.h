#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A private desktop for a test process: HOME and the XDG folders point into a temporary folder, a
// recorder program is the default application for folders, text files and web addresses, and a bin
// folder of ours leads PATH. Call before anything asks GIO or QStandardPaths.
namespace sandbox {

void enter();
QString root();      // the temporary folder
QString recordDir(); // where the recorder writes its records
QString binDir();    // on PATH; holds "vopaki-recorder", a link to the recorder
QString recorderPath();

// Records written since the last clearRecords(), oldest first; each as parsed JSON.
struct Record {
    QString program, cwd;
    QStringList args;
    QMap<QString, QString> env;
};
QList<Record> records();
// Waits up to `ms` for at least `count` records.
QList<Record> waitForRecords(int count, int ms = 5000);
void clearRecords();

} // namespace sandbox
