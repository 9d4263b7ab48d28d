// The slot menu: register or change, delete, the software's home page, the target's folder.
#include "dialogs/MessageBox.h"
#include "dialogs/addicon.h"
#include "items/AppItem.h"
#include "items/Module1.h"
#include "items/ShellOpen.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QCursor>
#include <QMenu>

void temppop::buildSlotMenu() {
    cmdApp = new QMenu(this);
    cmdApp->setObjectName(QStringLiteral("cmdApp"));
    const QString captions[] = {QStringLiteral("登録・変更"), QStringLiteral("登録削除"),
                                QStringLiteral("このソフトのホームページへ"), QStringLiteral("ターゲット")};
    for (int i = 0; i < 4; ++i) {
        cmdApps[i] = cmdApp->addAction(captions[i]);
        connect(cmdApps[i], &QAction::triggered, this, [this, i] { cmdAppsClick(i); });
    }
    // The press has set currentSlot already.
    connect(m_launcher, &vopaki::slotMenuRequested, this, [this] { cmdApp->exec(QCursor::pos()); });
}

void temppop::cmdAppsClick(int i) {
    const int32_t slot = currentSlot;
    if (slot < 1 || slot > kMaxSlots)
        return;
    AppItem& item = appItems[slot];
    switch (i) {
    case 0:
        // The dialog hides the launcher while it is open and brings it back.
        openRegistration(m_launcher, slot);
        break;
    case 1: {
        if (item.appFlag == kindEmpty)
            return;
        if (msgbox::show(m_launcher, QStringLiteral("登録削除の確認"),
                         QStringLiteral("登録を削除してもよろしいですか？"), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // As the registry keeps an emptied slot: one blank for the paths, icon number 1.
        item.appFlag = kindEmpty;
        item.appiconFlag = 0;
        item.appPath = QStringLiteral(" ");
        item.appIconPath = QStringLiteral(" ");
        item.appiconNum = 1;
        item.appToolTip.clear();
        item.appIconHandle = IconHandle();
        clearItem(slot);
        m_launcher->redrawGrid();
        break;
    }
    case 2: {
        QString address = item.appHPAddress;
        m_launcher->doCommand(address);
        break;
    }
    case 3: {
        const QString folder = getFolderPart(item.appPath);
        if (!folder.isEmpty())
            shell::openWithDefaultApplication(folder);
        break;
    }
    }
}
