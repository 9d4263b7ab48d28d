#pragma once

#include <QString>
#include <QStringList>

// The few options the launcher takes; everything else about it is set in its own dialogs.
namespace commandline {

enum class Action { Run, Version, Help, Error };

struct Parsed {
    Action action = Action::Run;
    QString badOption; // for Error
};

// The arguments after the program's name.
Parsed parse(const QStringList& args);

// Japanese when the locale's messages are Japanese (LC_ALL, else LC_MESSAGES, else LANG).
bool japaneseMessages(const char* lcAll, const char* lcMessages, const char* lang);

QString versionText();
QString usageText(bool japanese);
QString errorText(const QString& badOption, bool japanese);

} // namespace commandline
