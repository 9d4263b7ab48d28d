// The ClipMemo menu of the launcher's tabs.
#include "dialogs/MessageBox.h"
#include "settings/AppConfig.h"
#include "settings/ClipMemo.h"
#include "window/Clipboard.h"
#include "window/temppop.h"
#include "window/textinputfrm.h"
#include "window/vopaki.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <utility>

void temppop::makeClipMenu() {
    static const char* const captions[] = {"クリップボードから登録", "クリップメモの内容を編集",
                                           "クリップボードへ転送 (左クリックと同様)", "クリップメモ削除"};
    cmdClip = new QMenu(this);
    cmdClip->setObjectName(QStringLiteral("cmdClip"));
    for (int i = 0; i < 4; ++i) {
        cmdClips[i] = cmdClip->addAction(QString::fromUtf8(captions[i]));
        connect(cmdClips[i], &QAction::triggered, this, [this, i] { cmdClipsClick(i); });
    }
    m_clipMenuWait = new QTimer(this);
    m_clipMenuWait->setSingleShot(true);
    m_clipMenuWait->setInterval(kClipMenuWaitMs);
    connect(m_clipMenuWait, &QTimer::timeout, this, &temppop::showClipMenu);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            m_clipMenuRead.reset();
    });
}

void temppop::popupClipMenu(int memo, QPoint globalPos) {
    m_pendingClipMenu = PendingClipMenu{memo, globalPos};
    m_clipMenuRead.reset();
    cmdClips[0]->setEnabled(false);
    const quint64 read = ++m_clipRead;
    clipboard::readText(this, ClipMemo::kMaxBytes, [this, read](const clipboard::Result& r) {
        if (read != m_clipRead)
            return;
        m_clipMenuRead = r;
        cmdClips[0]->setEnabled(clipboard::holdsText(r));
        showClipMenu(); // when it is not up yet
    });
    // Still waiting: the menu comes up after a short while all the same; an owner that does not answer
    // must not keep it down.
    if (m_pendingClipMenu)
        m_clipMenuWait->start();
}

void temppop::showClipMenu() {
    m_clipMenuWait->stop();
    if (!m_pendingClipMenu)
        return;
    const PendingClipMenu menu = *m_pendingClipMenu;
    m_pendingClipMenu.reset();
    currentClip = menu.memo; // a click on another tab while waiting must not turn the menu to its memo
    cmdClips[3]->setEnabled(!clipMemos.isEmpty(menu.memo));
    cmdClip->exec(menu.pos);
}

void temppop::takeClipboard(int c, const clipboard::Result& read) {
    if (read.status == clipboard::Status::TooLarge) {
        msgbox::show(m_launcher, QStringLiteral("vopakidock"), ClipMemo::tooLargeMessage(read.size),
                     QMessageBox::Warning, QMessageBox::Ok);
        clipMemos.write(c);
        return;
    }
    // A clipboard that holds no text now leaves the memo as it is.
    const QString text = read.status == clipboard::Status::Text ? read.text : QString();
    const bool take =
        !text.isEmpty() &&
        (clipMemos.isEmpty(c) || AppConfig.clipmemomsg != 0 ||
         msgbox::question(m_launcher,
                          QStringLiteral("既に登録された文字があります。\r上書きしてもよろしいですか？")));
    if (take)
        clipMemos.setText(c, text);
    else
        clipMemos.write(c);
}

void temppop::cmdClipsClick(int i) {
    const int c = currentClip;
    switch (i) {
    case 0:
        if (std::optional<clipboard::Result> read = std::exchange(m_clipMenuRead, std::nullopt)) {
            takeClipboard(c, *read);
            break;
        }
        // Nothing read for the menu, or the clipboard changed since: read now.
        clipboard::readText(this, ClipMemo::kMaxBytes,
                            [this, c](const clipboard::Result& read) { takeClipboard(c, read); });
        break;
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
