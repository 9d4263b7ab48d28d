// A program that only records how it was started: its arguments, working folder and environment,
// as a JSON file in $VOPAKI_RECORDER_DIR (or /tmp), named after its process id.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <unistd.h>

int main(int argc, char** argv) {
    QJsonArray args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QJsonObject env;
    const QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& k : e.keys())
        env.insert(k, e.value(k));
    QJsonObject record{{"program", QString::fromLocal8Bit(argv[0])},
                       {"args", args},
                       {"cwd", QDir::currentPath()},
                       {"ppid", static_cast<int>(::getppid())},
                       {"env", env}};
    QString dir = qEnvironmentVariable("VOPAKI_RECORDER_DIR", QStringLiteral("/tmp"));
    const QString name = QStringLiteral("%1/record-%2.json").arg(dir).arg(::getpid());
    // Written beside and renamed, so that a reader never sees half a record.
    QFile tmp(name + QStringLiteral(".part"));
    if (!tmp.open(QIODevice::WriteOnly))
        return 1;
    tmp.write(QJsonDocument(record).toJson());
    tmp.close();
    return QFile::rename(tmp.fileName(), name) ? 0 : 1;
}
