#pragma once

// A settings file the size a long-used launcher has: every slot registered, a full command history,
// all ClipMemo texts and the search engines. Plain C++ so that both the in-process benchmarks and the
// start-up timer (which has no Qt) can write it.

#include <string>
#include <vector>

namespace benchsettings {

inline constexpr int kSlots = 256;
inline constexpr int kHistory = 256;

inline std::string num3(int i) {
    std::string s = std::to_string(i);
    return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

// iconFiles: icon files for the slots, used in turn; none gives icon paths that do not exist.
inline std::string makeSettingsFile(const std::vector<std::string>& iconFiles = {}, int slotCount = kSlots,
                                    int history = kHistory) {
    std::string f;
    f.reserve(160000);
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
    for (int i = 1; i <= history; ++i) {
        const std::string n = num3(i);
        switch (i % 4) {
        case 0:
            line("cmd_" + std::to_string(i) + "=https://www.example.jp/docs/page" + n + ".html");
            break;
        case 1:
            line("cmd_" + std::to_string(i) + "=/usr/bin/editor ~/文書/メモ" + n + ".txt");
            break;
        case 2:
            line("cmd_" + std::to_string(i) + "=検索語 " + n + " の使い方");
            break;
        default:
            line("cmd_" + std::to_string(i) + "=xterm -e top -d " + std::to_string(i % 10 + 1));
            break;
        }
    }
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
        line("appIconPath=" + (iconFiles.empty() ? "/usr/share/icons/hicolor/48x48/apps/app" + n + ".png"
                                                 : iconFiles[size_t(i - 1) % iconFiles.size()]));
        line("appToolTip=アプリケーション " + n + " を起動します");
        line("appFlag=" + std::to_string(kind));
        line("appiconFlag=1");
        line("appiconNum=0");
        line("appExecutionOption=" + std::to_string(i % 3));
        line("appDefaultFolder=" + std::string(kind == 1 ? "/home/user/文書/作業" + n : ""));
        line("appHPAddress=https://app" + n + ".example.jp/");
        line("appCmdLineOption=" +
             std::string(kind == 1 ? "--profile default --open \"作業 " + n + "\"" : ""));
    }
    return f;
}

} // namespace benchsettings
