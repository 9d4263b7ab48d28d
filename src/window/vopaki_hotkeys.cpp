// The launcher's hotkeys: Super+O brings it out with the pointer on it, Super+Q sends it away and
// Super+H switches the Super-key hook on and off.
#include "platform/KeyHook.h"
#include "platform/X11HotKeys.h"
#include "services/clsHotKey.h"
#include "settings/AppConfig.h"
#include "settings/SettingKeys.h"
#include "window/vopaki.h"

#include <QScreen>

bool vopaki::makeHotkey(int32_t lngVirtual, int32_t enumFlag) {
    // The count grows also when the registration fails: the names stay those of the calls.
    ++m_hotkeyCount;
    return mclsHotKey && mclsHotKey->mAddHotKey(QString::number(m_hotkeyCount), lngVirtual, enumFlag);
}

void vopaki::registerHotkeys() {
    mclsHotKey = std::make_unique<clsHotKey>();
    mclsHotKey->setPTarget(static_cast<uint32_t>(winId()));
    connect(mclsHotKey.get(), &clsHotKey::HotKey, this, &vopaki::mclsHotKey_HotKey);
    makeHotkey('O', x11hotkeys::kModWin);
    makeHotkey('Q', x11hotkeys::kModWin);
    if (AppConfig.IsWinHUse != 1)
        return;
    if (!makeHotkey('H', x11hotkeys::kModWin))
        return;
    if (setting::read(setting::WinKeyHook) != 0) {
        winKeyHookActive = true;
        keyhook::SetHook();
    }
}

void vopaki::mclsHotKey_HotKey(const QString& key, int32_t, int32_t) {
    // Counted from the left edge of the screen the window is on: x = 0 of the display may lie on
    // another screen.
    const int screenLeft = launcherScreen()->geometry().left();
    if (key == QLatin1String("1")) {
        m_setCursorPos(hotkeyOpenPointer(m_topTw, heightTwips(), screenLeft));
        openWindow();
    } else if (key == QLatin1String("2")) {
        closeWindow();
    } else if (key == QLatin1String("3")) {
        if (!winKeyHookActive) {
            winKeyHookActive = true;
            keyhook::SetHook();
            setStatus(QStringLiteral("Windowsキーの監視開始"));
            setting::write(setting::WinKeyHook, 1);
        } else {
            winKeyHookActive = false;
            keyhook::ResetHook();
            setStatus(QStringLiteral("Windowsキーの監視終了"));
            setting::write(setting::WinKeyHook, 0);
        }
        m_setCursorPos(hotkeyHookPointer(m_topTw, widthTwips(), heightTwips(), screenLeft));
        openWindow();
    }
}
