#pragma once

// A settings file the size a long-used launcher has: every slot registered, a full command history,
// all ClipMemo texts and the search engines, and on request a table of named commands. Plain C++ so
// that both the in-process benchmarks and the X-client timers (which have no Qt) can write it.

#include <string>
#include <vector>

namespace benchsettings {

inline constexpr int kSlots = 256;
inline constexpr int kHistory = 256;

inline std::string num3(int i) {
    std::string s = std::to_string(i);
    return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

// Command-history entry i (1-based), as stored after "cmd_i=".
inline std::string historyEntry(int i) {
    const std::string n = num3(i);
    switch (i % 4) {
    case 0:
        return "https://www.example.jp/docs/page" + n + ".html";
    case 1:
        return "/usr/bin/editor ~/文書/メモ" + n + ".txt";
    case 2:
        return "検索語 " + n + " の使い方";
    default:
        return "xterm -e top -d " + std::to_string(i % 10 + 1);
    }
}

// The icon of a slot: a file and the number of the icon in it (the stock library holds several).
struct SlotIcon {
    std::string path;
    int number = 0;
};

// Named command i (0-based) of the [Command] section: its name, its kind (only kind 0 launches; every
// seventh entry is of another kind) and its target.
inline std::string commandName(int i) {
    return "tool" + num3(i);
}
inline int commandKind(int i) {
    return i % 7 == 6 ? 1 : 0;
}
inline std::string commandPath(int i) {
    return "/opt/tools/tool" + num3(i) + "/bin/tool" + num3(i);
}

// icons: the icons of the slots, used in turn; none gives icon paths that do not exist. commands: the
// number of named commands in a [Command] section at the end of the file (none: no such section).
inline std::string makeSettingsFile(const std::vector<SlotIcon>& icons, int slotCount, int history,
                                    int commands) {
    std::string f;
    f.reserve(160000 + size_t(slotCount) * 300 + size_t(commands) * 80);
    auto line = [&f](const std::string& l) {
        f += l;
        f += "\r\n"; // files carried over from the Windows program end their lines this way
    };

    line("[Version]");
    line("Version=110001");
    line("[Setting]");
    line("IsWinHUse=1");
    line("ifopenlogo=0");
    line("firstStartup=0");
    line("firststartup=0");
    line("closeLimitTime=0");
    line("maxicon=" + std::to_string(slotCount));
    line("moveValue=3");
    line("vopakiStyle=0");
    line("folderdropfilemode=1");
    line("volumewheelcnt=1");
    line("cmdenabled=True");
    line("spaceok=0");
    line("ctrlbackspace=1");
    line("missclear=1");
    line("clipmemomsg=1");
    line("skinfile=default");
    for (const char* p : {"r", "g", "b"}) {
        line(std::string("textboxcolor") + p + "=250");
        line(std::string("textboxwordscolor") + p + "=32");
        line(std::string("statuswordscolor") + p + "=240");
    }
    line("useSearchEngine=3");
    const char* engines[12][3] = {
        {"Yahoo JP", "https://search.yahoo.co.jp/bin/search?p=", ""},
        {"Infoseek JP", "https://www.infoseek.co.jp/Titles?qt=", ""},
        {"Goo", "https://search.goo.ne.jp/default.asp?MT=", ""},
        {"google", "https://www.google.com/search?q=", ""},
        {"ウィキペディア", "https://ja.wikipedia.org/w/index.php?search=", ""},
        {"地図", "https://www.openstreetmap.org/search?query=", ""},
        {"辞書 (英和)", "https://ejje.example.jp/search?word=", "&lang=ja"},
        {"", "", ""},
        {"Goo 英和", "https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=", "&sw=0"},
        {"Goo 和英", "https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=", "&sw=1"},
        {"Goo 国語", "https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=", "&sw=2"},
        {"Goo 新語", "https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=", "&sw=3"},
    };
    for (int i = 0; i < 12; ++i) {
        line("searchenginename_" + std::to_string(i) + "=" + engines[i][0]);
        line("searchengineaddress_" + std::to_string(i) + "=" + engines[i][1]);
        line("searchengineopticaladd_" + std::to_string(i) + "=" + engines[i][2]);
    }
    line("");

    line("[commandmemory]");
    line("memoryCommandCnt=" + std::to_string(history));
    for (int i = 1; i <= history; ++i)
        line("cmd_" + std::to_string(i) + "=" + historyEntry(i));
    line("");

    line("[clipmemo]");
    for (int i = 0; i < 8; ++i) // multi-line memos are stored escaped: ESC, then \n for each break
        line("memo" + std::to_string(i) + "=\x1b" + "買い物リスト " + std::to_string(i) +
             "\\n牛乳\\n卵\\nパン\\n  字下げした行\\nhttps://example.jp/list/" + num3(i));
    line("");

    // Slots hold programs, folders and files; the icons are the given files in turn.
    for (int i = 1; i <= slotCount; ++i) {
        const std::string n = num3(i);
        const int kind = i % 8 == 0 ? 2 : i % 8 == 4 ? 3 : 1;
        const std::string path = kind == 2   ? "/home/user/文書/プロジェクト" + n
                                 : kind == 3 ? "/home/user/文書/報告書" + n + ".odt"
                                             : "/opt/tools/app" + n + "/bin/app" + n;
        line("[item_" + std::to_string(i) + "]");
        line("appPath=" + path);
        const SlotIcon icon = icons.empty() ? SlotIcon{"/usr/share/icons/hicolor/48x48/apps/app" + n + ".png"}
                                            : icons[size_t(i - 1) % icons.size()];
        line("appIconPath=" + icon.path);
        line("appToolTip=アプリケーション " + n + " を起動します");
        line("appFlag=" + std::to_string(kind));
        line("appiconFlag=1");
        line("appiconNum=" + std::to_string(icon.number));
        line("appExecutionOption=" + std::to_string(i % 3));
        line("appDefaultFolder=" + std::string(kind == 1 ? "/home/user/文書/作業" + n : ""));
        line("appHPAddress=https://app" + n + ".example.jp/");
        line("appCmdLineOption=" +
             std::string(kind == 1 ? "--profile default --open \"作業 " + n + "\"" : ""));
    }

    if (commands > 0) {
        line("[Command]");
        line("cmdcnt=" + std::to_string(commands));
        for (int i = 0; i < commands; ++i) {
            line(std::to_string(i) + "cmd=" + commandName(i));
            line(std::to_string(i) + "flag=" + std::to_string(commandKind(i)));
            line(std::to_string(i) + "path=" + commandPath(i));
        }
    }
    return f;
}

// iconFiles: icon files for the slots (icon 0 of each), used in turn; none gives icon paths that do not
// exist.
inline std::string makeSettingsFile(const std::vector<std::string>& iconFiles = {}, int slotCount = kSlots,
                                    int history = kHistory) {
    std::vector<SlotIcon> icons;
    for (const std::string& file : iconFiles)
        icons.push_back({file, 0});
    return makeSettingsFile(icons, slotCount, history, 0);
}

} // namespace benchsettings
