#pragma once

#include "services/clsMessage.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Named system-wide hotkeys of one window. A hotkey is registered under a name that no one in the
// process holds yet; its presses raise HotKey with that name. The presses reach the object through
// the window's message dispatcher. Releasing the object releases every hotkey it registered.
class clsHotKey : public QObject, public MessageSubscriber {
    Q_OBJECT
public:
    clsHotKey() = default;
    ~clsHotKey() override;

    // The window that receives the hotkeys: set once; a second call is ignored.
    void setPTarget(uint32_t lngDestWindow);
    uint32_t pTarget() const { return m_pTarget; }

    // Registers lngVirtualKey (a letter's upper-case character code) with the modifiers (1 Alt,
    // 2 Ctrl, 4 Shift, 8 Super) under the name. False without a target, for a name already held, and
    // when the key cannot be had.
    bool mAddHotKey(const QString& strNewKey, int32_t lngVirtualKey, int32_t enumMask);
    bool mDeleteHotKey(const QString& strDestKey);
    const QStringList& hotkeyNames() const { return m_hotkeyNames; }

    int32_t CallBackWindow(uint32_t& hWnd, uint32_t& uMsg, int32_t& wParam, int32_t& lParam,
                           bool& booReturn) override;

signals:
    void HotKey(const QString& key, int32_t Mask, int32_t VertualKey);

private:
    bool unregisterName(const QString& name);
    bool subscribe();
    void unsubscribe();

    uint32_t m_pTarget = 0;
    QStringList m_hotkeyNames;
};
