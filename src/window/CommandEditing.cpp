/*
 * Adds a command through the command table; on a duplicate name it warns over `parent` with the
 * table's duplicate message.
 */
#include "window/CommandEditing.h"

#include "dialogs/MessageBox.h"
#include "window/CommandTable.h"

bool addCommand(QWidget* parent, const QString& name, std::optional<int32_t> kind, const QString& path) {
    if (commandtable::add(name, kind, path) == commandtable::AddResult::Added)
        return true;
    msgbox::warning(parent, commandtable::duplicateMessage());
    return false;
}
