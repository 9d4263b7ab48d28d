// The ClipMemo menu of the launcher's tabs.
#include "dialogs/MessageBox.h"
#include "settings/AppConfig.h"
#include "settings/ClipMemo.h"
#include "window/Clipboard.h"
#include "window/temppop.h"
#include "window/textinputfrm.h"
#include "window/vopaki.h"

#include <QMenu>

void temppop::makeClipMenu() {
    static const char* const captions[] = {"クリップボードから登録", "クリップメモの内容を編集",
                                           "クリップボードへ転送 (左クリックと同様)", "クリップメモ削除"};
    cmdClip = new QMenu(this);
    cmdClip->setObjectName(QStringLiteral("cmdClip"));
    for (int i = 0; i < 4; ++i) {
        cmdClips[i] = cmdClip->addAction(QString::fromUtf8(captions[i]));
        connect(cmdClips[i], &QAction::triggered, this, [this, i] { cmdClipsClick(i); });
    }
}

void temppop::prepareClipMenu(int memo) {
    cmdClips[0]->setEnabled(!clipboard::text().isEmpty());
    cmdClips[3]->setEnabled(!clipMemos.isEmpty(memo));
}

void temppop::popupClipMenu(int memo, QPoint globalPos) {
    prepareClipMenu(memo);
    cmdClip->exec(globalPos);
}

void temppop::cmdClipsClick(int i) {
    const int c = currentClip;
    switch (i) {
    case 0: {
        // The clipboard is read again: it may have changed since the menu came up. A clipboard that
        // holds no text now leaves the memo as it is.
        const QString text = clipboard::text();
        const bool take =
            !text.isEmpty() &&
            (clipMemos.isEmpty(c) || AppConfig.clipmemomsg != 0 ||
             msgbox::question(
                 m_launcher, QStringLiteral("既に登録された文字があります。\r上書きしてもよろしいですか？")));
        if (take)
            clipMemos.setText(c, text);
        else
            clipMemos.write(c);
        break;
    }
    case 1: {
        m_launcher->setEnabled(false);
        auto* dialog = new textinputfrm(c, m_launcher);
        dialog->show();
        dialog->activateWindow(); // the keys go to it, not to the launcher that had them
        clipMemos.write(c);
        break;
    }
    case 2:
        clipboard::setText(clipMemos[c]);
        clipMemos.write(c);
        break;
    case 3:
        if (msgbox::show(m_launcher, QStringLiteral("クリップメモ削除の確認"),
                         QStringLiteral("クリップメモを削除してもよろしいですか？"), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        clipMemos.remove(c);
        break;
    }
}
