/*
 * Turns the launcher's few command-line options into an Action and builds the version, usage and
 * error texts that go with it. Those texts are in Japanese or English, depending on what
 * japaneseMessages reports for the locale variables.
 */
#include "app/CommandLine.h"

namespace commandline {

Parsed parse(const QStringList& args) {
    Parsed p;
    for (const QString& a : args) {
        if (a == QStringLiteral("--version") || a == QStringLiteral("-v")) {
            // Only a plain run turns into Version, so "-h -v" and "-v -h" both end as Help.
            if (p.action == Action::Run)
                p.action = Action::Version;
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            p.action = Action::Help; // help wins: it also says what --version does
        } else {
            // The first unknown argument ends parsing at once, even after --help, and is reported
            // as the bad option.
            return {Action::Error, a};
        }
    }
    return p;
}

bool japaneseMessages(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first variable that is set and not empty decides alone: LC_ALL=C together with
    // LANG=ja_JP gives English.
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (v && *v)
            return QByteArray(v).startsWith("ja");
    }
    return false;
}

QString versionText() {
    return QStringLiteral("vopakidock " VOPAKI_VERSION_STRING "\n");
}

QString usageText(bool japanese) {
    if (japanese)
        return QStringLiteral(
            "使い方: vopakidock [--help | --version]\n"
            "画面の端に隠れるランチャーを起動します。設定はランチャーの設定画面で行います。\n"
            "  -h, --help     この説明を表示して終了します\n"
            "  -v, --version  バージョンを表示して終了します\n");
    return QStringLiteral("Usage: vopakidock [--help | --version]\n"
                          "Starts the launcher that hides at the edge of the screen. It is set up in its own "
                          "settings dialog.\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n");
}

QString errorText(const QString& badOption, bool japanese) {
    if (japanese)
        return QStringLiteral("vopakidock: 不明なオプションです: %1\n").arg(badOption);
    return QStringLiteral("vopakidock: unknown option: %1\n").arg(badOption);
}

} // namespace commandline
