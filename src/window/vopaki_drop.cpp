// Files dragged over the launcher window and dropped on its slots.
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "items/AppItem.h"
#include "items/Module1.h"
#include "items/ShellOpen.h"
#include "items/Shortcut.h"
#include "settings/AppConfig.h"
#include "window/DropRule.h"
#include "window/Grid.h"
#include "window/vopaki.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

namespace {

const char* const kUriList = "text/uri-list";

// A registered slot of the grid (the number of a drop's target).
bool isSlot(int32_t slot) {
    return slot >= 1 && slot <= AppConfig.maxicon && slot <= kMaxSlots;
}

// The source's own bytes, not QMimeData::urls(): that one decodes each address to UTF-16 first, and a
// name that is not UTF-8 would come out as another name.
drop::Dropped droppedOf(const QMimeData* data) {
    return drop::readUriList(data->data(QString::fromLatin1(kUriList)), QSysInfo::machineHostName());
}

// The refused addresses as the message lists them: a few, with control characters made visible.
QString refusalText(const QStringList& addresses) {
    constexpr qsizetype kShown = 5;
    QString text =
        QStringLiteral("このコンピューターのファイルとして扱えないアドレスがあるため、ドロップを受け付け"
                       "ませんでした。\n");
    for (qsizetype i = 0; i < addresses.size() && i < kShown; ++i) {
        QString shown = addresses[i].left(300);
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QChar(QChar::ReplacementCharacter);
        text += QStringLiteral("\n%1").arg(shown);
    }
    if (addresses.size() > kShown)
        text += QStringLiteral("\nほか %1 件").arg(addresses.size() - kShown);
    return text;
}

// The window does the work itself; the source must not take the drop for a move and delete its files.
void acceptAsCopy(QDropEvent* e) {
    if (e->possibleActions() & Qt::CopyAction) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->acceptProposedAction();
    }
}

} // namespace

void vopaki::dragEnterEvent(QDragEnterEvent* e) {
    if (!m_windowOpen)
        openWindow();
    if (!e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    m_dragOver = true;
    // Read once, now: some sources (Qt's own among them) answer for their data while the drag moves
    // but keep the drop waiting for it.
    m_dragged = droppedOf(e->mimeData());
    acceptAsCopy(e);
    dragMovedTo(e->position());
}

void vopaki::dragMoveEvent(QDragMoveEvent* e) {
    if (!e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    acceptAsCopy(e);
    dragMovedTo(e->position());
}

void vopaki::dragLeaveEvent(QDragLeaveEvent*) {
    m_dragOver = false;
    m_dragged = {};
    hideDragFrames();
    redrawGrid();
    setStatus(hookText());
}

void vopaki::dragMovedTo(QPointF pos) {
    // Dragged files are moved with the left button held, whatever the source tells of its buttons.
    gridPointerMoved(pos, Qt::LeftButton);
    const int page = grid::seekIconNo(pos.x(), pos.y());
    if (page != -1) {
        const int32_t s = 2 * m_scrollRow + page;
        setStatus(slotStatusText(s));
        m_shape1[1]->move(grid::frameRect(grid::cellOf(s, m_scrollRow)).topLeft());
        m_shape1[1]->show();
    }
    m_shape1[0]->hide();
}

void vopaki::dropEvent(QDropEvent* e) {
    const bool entered = m_dragOver;
    m_dragOver = false;
    hideDragFrames();
    const int page = grid::seekIconNo(e->position().x(), e->position().y());
    const drop::Dropped dropped = entered ? m_dragged : droppedOf(e->mimeData());
    m_dragged = {};
    if (page == -1 || (dropped.files.isEmpty() && dropped.refused.isEmpty())) {
        e->ignore();
        redrawGrid();
        return;
    }
    currentSlot = 2 * m_scrollRow + page;
    if (!dropped.refused.isEmpty()) {
        // Nothing of such a list is done: taking the rest alone could change what the drop means. A
        // slot that takes no drops says nothing, as for any other drop.
        e->ignore();
        redrawGrid();
        const int32_t slot = currentSlot;
        if (isSlot(slot) && drop::takesDrops(appItems[slot].appFlag, AppConfig.folderdropfilemode)) {
            m_dropBusy = true;
            QTimer::singleShot(0, this, [this, refused = dropped.refused] { refuseDrop(refused); });
        }
        return;
    }
    // The work begins once the drag has ended, so that the source is not kept waiting by a question or
    // a long copy.
    m_dropBusy = true;
    acceptAsCopy(e);
    QTimer::singleShot(0, this,
                       [this, slot = currentSlot, files = dropped.files] { dropFiles(slot, files); });
}

void vopaki::refuseDrop(const QStringList& addresses) {
    m_dropBusy = true;
    msgbox::warning(this, refusalText(addresses));
    m_dropBusy = false;
    m_hideRule.reset();
}

void vopaki::dropFiles(int32_t slot, const QStringList& files) {
    m_dropBusy = true;
    if (isSlot(slot)) {
        const AppItem& item = appItems[slot];
        const drop::Plan plan = drop::plan(item.appFlag, item.appPath, AppConfig.folderdropfilemode, files);
        const QString destination = item.appPath;
        switch (plan.action) {
        case drop::Action::Nothing:
            break;
        case drop::Action::Register:
            if (registerDroppedFile(slot, plan.files.first()))
                redrawGrid();
            break;
        case drop::Action::OpenWith:
            openWithSlot(slot, plan.files);
            break;
        case drop::Action::Copy:
            copyFiles(plan.files, destination);
            break;
        case drop::Action::Move:
            moveFiles(plan.files, destination);
            break;
        case drop::Action::Trash:
            deleteFiles(plan.files, 0);
            break;
        case drop::Action::DeleteForever:
            deleteFiles(plan.files, 1);
            break;
        }
    }
    m_dropBusy = false;
    m_hideRule.reset(); // the time spent answering does not count as time away
}

bool vopaki::registerDroppedFile(int32_t slot, const QString& path) {
    QString target, workingFolder;
    switch (drop::roleOf(path, isExecutableProgram(path))) {
    case drop::FileRole::Shortcut: {
        const ShortcutInfo info = readShortcut(path);
        target = info.TargetPath;
        workingFolder = info.WorkingDirectory;
        // A desktop entry may name its program by name alone, to be found on PATH.
        if (!target.isEmpty() && !target.contains(u'/'))
            target = QStandardPaths::findExecutable(target);
        // A relative path would name whatever lies below the folder the launcher was started in.
        if (!target.startsWith(u'/'))
            return false;
        break;
    }
    case drop::FileRole::Program:
        target = path;
        break;
    case drop::FileRole::Other:
        return false;
    }
    // Also what a shortcut to a folder, or to nothing, comes to.
    if (!fileExists(target))
        return false;

    AppItem item = drop::registeredItem(target, workingFolder);
    IconHandle icon = extractIcon(target, 0);
    item.appIconPath = target;
    if (icon.isNull() || icon.isBlank()) { // a blank would leave the new slot looking empty
        item.appIconPath = stockIconLibrary();
        icon = extractIcon(item.appIconPath, 0);
    }
    item.appIconHandle = std::move(icon);
    appItems[slot] = std::move(item);
    saveItem(slot);
    return true;
}

void vopaki::openWithSlot(int32_t slot, const QStringList& files) {
    // Copies: a message box lets other events in, and they may change the slot.
    const QString program = appItems[slot].appPath;
    const QString folder = appItems[slot].appDefaultFolder;
    for (const QString& file : files) {
        if (shell::startProgram(program, {file}, folder) == shell::StartResult::NotFound)
            msgbox::warning(this, QStringLiteral("設定が無効です。登録し直してください"));
    }
}
