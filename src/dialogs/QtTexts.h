#pragma once

class QTranslator;

namespace qttexts {

// Puts Qt's own texts (the file choosers, the standard buttons of boxes and dialogs, the context menus
// of text boxes) into Japanese, as the program's own texts are, whatever the user's language. Nothing
// changes when Qt's Japanese translation is not installed: those texts then stay English. Returns the
// translator installed (owned by the application), or null.
QTranslator* load();

} // namespace qttexts
