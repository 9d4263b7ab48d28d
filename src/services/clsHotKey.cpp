/*
 * Ties named hotkeys to one window. A name is reserved in the process-wide atom table, its id is
 * grabbed through x11hotkeys for the target, and the name is kept in m_hotkeyNames. setPTarget
 * must come first: it subscribes the object to the window's dispatcher, whose kMsgHotKey messages
 * are turned back into names for the HotKey signal.
 */
#include "services/clsHotKey.h"

#include "platform/X11HotKeys.h"
#include "services/HotKeyAtoms.h"

clsHotKey::~clsHotKey() {
    unsubscribe();
    // unregisterName leaves m_hotkeyNames untouched, so iterating it here is sound; it is cleared
    // afterwards.
    for (const QString& name : std::as_const(m_hotkeyNames))
        unregisterName(name);
    m_pTarget = 0;
    m_hotkeyNames.clear();
}

void clsHotKey::setPTarget(uint32_t lngDestWindow) {
    if (m_pTarget != 0)
        return;
    m_pTarget = lngDestWindow;
    if (!subscribe())
        m_pTarget = 0;
}

bool clsHotKey::subscribe() {
    std::shared_ptr<clsMessage> dispatcher = clsMessage::MessageClass(m_pTarget);
    // A new dispatcher outlives this call only because its first AddMessage hooks the window into
    // the process-wide table.
    if (!dispatcher)
        dispatcher = std::make_shared<clsMessage>();
    // The window keeps the dispatcher from here on.
    dispatcher->AddMessage(this, m_pTarget, true);
    return true;
}

void clsHotKey::unsubscribe() {
    if (const std::shared_ptr<clsMessage> dispatcher = clsMessage::MessageClass(m_pTarget))
        dispatcher->DeleteMessage(this, m_pTarget);
}

bool clsHotKey::mAddHotKey(const QString& strNewKey, int32_t lngVirtualKey, int32_t enumMask) {
    if (m_pTarget == 0 || hotkeyatoms::find(strNewKey) != 0)
        return false;
    const uint16_t id = hotkeyatoms::add(strNewKey);
    if (id == 0)
        return false;
    if (x11hotkeys::registerHotKey(m_pTarget, id, enumMask, lngVirtualKey)) {
        m_hotkeyNames.append(strNewKey);
        return true;
    }
    // The grab failed, so the id goes back at once and the name can be tried again.
    hotkeyatoms::remove(id);
    return false;
}

bool clsHotKey::unregisterName(const QString& name) {
    if (!m_hotkeyNames.contains(name))
        return false;
    const uint16_t id = hotkeyatoms::find(name);
    if (id == 0)
        return false;
    x11hotkeys::unregisterHotKey(m_pTarget, id);
    hotkeyatoms::remove(hotkeyatoms::find(name));
    return true;
}

bool clsHotKey::mDeleteHotKey(const QString& strDestKey) {
    if (!unregisterName(strDestKey))
        return false;
    m_hotkeyNames.removeAll(strDestKey);
    return true;
}

int32_t clsHotKey::CallBackWindow(uint32_t&, uint32_t& uMsg, int32_t& wParam, int32_t& lParam, bool&) {
    if (uMsg == kMsgHotKey) {
        // The low 16 bits of wParam carry the id. lParam is MAKELONG(modifiers, key), so Super+O
        // arrives as Mask 8 and key 79. An id whose name has been freed emits nothing.
        const QString name = hotkeyatoms::name(static_cast<uint16_t>(wParam & 0xffff));
        if (!name.isEmpty())
            emit HotKey(name, LOWORD(lParam), HIWORD(lParam));
    }
    return 0; // the message goes on to the window's own handling
}
