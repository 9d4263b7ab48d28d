/*
 * Hands the launch code two callbacks: a warning box for a failed target, and master-volume steps
 * for volume slots.
 */
#include "window/SlotActions.h"

#include "dialogs/MessageBox.h"
#include "items/launchSlot.h"
#include "services/mVolCtrl.h"

void connectSlotActions() {
    launch::setFailureHandler([](const QString& text) { msgbox::warning(nullptr, text); });
    launch::setVolumeHandler([](bool up) {
        return (up ? volumeUp() : volumeDown()) ? volumeStatusText() : volumeUnavailableText();
    });
}
