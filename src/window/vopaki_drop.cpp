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
#include <QTimer>

namespace {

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
    m_draggedFiles = drop::localFiles(e->mimeData()->urls());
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
    m_draggedFiles.clear();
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
    const QStringList files = entered ? m_draggedFiles : drop::localFiles(e->mimeData()->urls());
    m_draggedFiles.clear();
    if (page == -1 || files.isEmpty()) {
        e->ignore();
        redrawGrid();
        return;
    }
    acceptAsCopy(e);
    currentSlot = 2 * m_scrollRow + page;
    // The work begins once the drag has ended, so that the source is not kept waiting by a question or
    // a long copy.
    m_dropBusy = true;
    QTimer::singleShot(0, this, [this, slot = currentSlot, files] { dropFiles(slot, files); });
}

void vopaki::dropFiles(int32_t slot, const QStringList& files) {
    m_dropBusy = true;
    if (slot >= 1 && slot <= AppConfig.maxicon && slot <= kMaxSlots) {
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
            copyFiles(makeFileList(plan.files), destination);
            break;
        case drop::Action::Move:
            moveFiles(makeFileList(plan.files), destination);
            break;
        case drop::Action::Trash:
            deleteFiles(makeFileList(plan.files), 0);
            break;
        case drop::Action::DeleteForever:
            deleteFiles(makeFileList(plan.files), 1);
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
