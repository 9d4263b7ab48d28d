/*
 * Starts programs and opens files, folders and addresses for a launcher, never through a shell.
 * shellOpen sorts a path into a folder, an executable, a .desktop entry, another file, a URI or a
 * bare program name, and hands each case to startProgram, launchDesktopFile,
 * openWithDefaultApplication or openUri. openTyped first expands a leading tilde and refuses other
 * relative paths. kPrivateVariables is the one list shared by both routes: launchEnvironment
 * strips it for programs started directly, and privateVariables passes it to the desktop helpers.
 * splitCommandLine uses GLib's shell parser and falls back to Qt's splitter when that parse fails.
 */
#include "items/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/DesktopApps.h"

#include <glib.h>

namespace {

// Variables of ours that must not reach the programs we start.
const char* const kPrivateVariables[] = {"QT_QPA_PLATFORM"};

// Gives the same names as QStrings for the desktop helpers, which take names rather than a whole
// environment. Reading kPrivateVariables keeps this list in step with launchEnvironment.
QStringList privateVariables() {
    QStringList names;
    for (const char* name : kPrivateVariables)
        names << QString::fromLatin1(name);
    return names;
}

bool isExecutableFile(const QFileInfo& info) {
    return info.isFile() && info.isExecutable();
}

} // namespace

namespace shell {

// Starts from the full system environment and only removes entries; removing a name that is not
// set changes nothing.
QProcessEnvironment launchEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : kPrivateVariables)
        env.remove(QString::fromLatin1(name));
    return env;
}

QStringList splitCommandLine(const QString& commandLine) {
    // Blank input returns an empty list before GLib is called, because g_shell_parse_argv reports
    // an error for empty or whitespace-only text instead of giving an empty argv.
    if (commandLine.trimmed().isEmpty())
        return {};
    gint argc = 0;
    gchar** argv = nullptr;
    // When the parse fails, argv is not filled in, so there is nothing to free on this path. Input
    // such as an unbalanced quote goes to QProcess::splitCommand instead.
    if (!g_shell_parse_argv(commandLine.toUtf8().constData(), &argc, &argv, nullptr))
        return QProcess::splitCommand(commandLine);
    QStringList out;
    for (gint i = 0; i < argc; ++i)
        out.append(QString::fromUtf8(argv[i]));
    // g_strfreev frees the array and every string in it, after all of them have been copied into
    // out.
    g_strfreev(argv);
    return out;
}

// A letter, then at least one more of letters, digits, "+", "." and "-", then ":" (one letter and ":" is a
// drive, not a scheme). Scanned by hand: a regular expression brings in its engine (about 0.5 MB) for this.
bool hasUriScheme(const QString& text) {
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !letter(text[0].unicode()))
        return false;
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            break;
    }
    return i >= 2 && i < text.size() && text[i] == u':';
}

StartResult startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    QString resolved = program;
    // Only a name without a slash is searched on PATH. A name with any slash, even a relative one
    // such as "bin/tool", is resolved against the launcher's current folder.
    if (!program.contains(u'/')) {
        resolved = QStandardPaths::findExecutable(program);
        if (resolved.isEmpty())
            return StartResult::NotFound;
    }
    const QFileInfo info(resolved);
    if (!info.exists())
        return StartResult::NotFound;
    // NotFound means nothing exists at that path. An existing folder, or a file without execute
    // permission, gives Failed.
    if (!isExecutableFile(info))
        return StartResult::Failed;

    QString folder = workingFolder;
    // Two fallbacks: a missing or non-folder working folder is replaced by the program's own
    // folder, and that folder in turn by home.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();

    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(launchEnvironment());
    // Standard input comes from the null device, so the detached child never reads the launcher's
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    // The child's exit is never observed; the result only says whether it could be started.
    return process.startDetached() ? StartResult::Started : StartResult::Failed;
}

bool launchDesktopFile(const QString& path) {
    return desktopapps::launchDesktopEntry(path, privateVariables());
}

bool openUri(const QString& uri) {
    return desktopapps::openWithDefaultHandler(uri, privateVariables());
}

QString typedPath(const QString& text) {
    // Only "~" and "~/..." expand: "~/docs" becomes home plus "/docs", while "~user" is left as it
    // is.
    if (text == u"~" || text.startsWith(u"~/"))
        return QDir::homePath() + text.mid(1);
    return text;
}

bool openTyped(const QString& text) {
    QString path = typedPath(text);
    if (path.startsWith(u'/')) {
        // shellOpen takes both arguments by reference and may rewrite the show value; this local
        // variable keeps that rewrite out of the caller.
        int32_t show = 0;
        return shellOpen(path, show);
    }
    if (hasUriScheme(path))
        return openUri(path);
    // A relative path with a slash, such as "docs/a.txt", falls through to false instead of
    // resolving against the launcher's working folder.
    if (!path.isEmpty() && !path.contains(u'/'))
        return startProgram(path, {}, {}) == StartResult::Started;
    return false;
}

bool openWithDefaultApplication(const QString& path) {
    // The path is made absolute before fromLocalFile. FullyEncoded escapes spaces and non-ASCII
    // characters, so the handler receives a well-formed file URI.
    return openUri(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

} // namespace shell

bool shellOpen(QString& path, int32_t& showCommand) {
    if (showCommand == 0)
        showCommand = 1;
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A relative path counts as a file only if it exists relative to the current folder. A path
    // starting with "/" that does not exist ends at false below; it is never tried as a URI or a
    // program name.
    if (path.startsWith(u'/') || info.exists()) {
        if (info.isDir())
            return shell::openWithDefaultApplication(path);
        // The executable test comes before the .desktop test, so a .desktop file with execute
        // permission is started as a program.
        if (isExecutableFile(info))
            return shell::startProgram(info.absoluteFilePath(), {}, {}) == shell::StartResult::Started;
        if (info.exists()) {
            // This suffix test is case-sensitive, unlike the one in readShortcut.
            if (path.endsWith(QStringLiteral(".desktop")))
                return shell::launchDesktopFile(info.absoluteFilePath());
            return shell::openWithDefaultApplication(path);
        }
        return false;
    }
    if (shell::hasUriScheme(path))
        return shell::openUri(path);
    if (!path.contains(u'/'))
        return shell::startProgram(path, {}, {}) == shell::StartResult::Started;
    return false;
}
