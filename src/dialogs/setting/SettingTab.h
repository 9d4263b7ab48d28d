#pragma once

#include "dialogs/TwipsLayout.h"

#include <QRect>
#include <QWidget>

class vopaki;

// One panel of the settings dialog. The dialog only lists its panels: each loads what it shows when
// the dialog opens and applies it when the dialog closes, in the order the dialog calls them.
class SettingTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The dialog opens: fill the controls from AppConfig and the tables.
    virtual void load() {}
    // 閉じる was pressed; false keeps the dialog open (nothing is written). `selected` is true when
    // this panel is the one shown.
    virtual bool mayClose(bool selected) {
        (void)selected;
        return true;
    }
    // The dialog closes: write what the panel holds and set AppConfig and the launcher from it.
    virtual void apply(vopaki* launcher) { (void)launcher; }
};

namespace settinglayout {

using twipslayout::place;
using twipslayout::tw;

} // namespace settinglayout
