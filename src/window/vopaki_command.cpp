// The launcher window's command box: its keys, the history completion, running what was typed, and
// the web search.
#include "dialogs/MessageBox.h"
#include "items/ShellOpen.h"
#include "items/launchSlot.h"
#include "settings/AppConfig.h"
#include "window/CommandTable.h"
#include "window/vopaki.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The status line when the current engine has no address (all rows emptied in the settings).
constexpr const char* kNoSearchEngine = "サーチエンジンが設定されていません";

// Starts a command table entry's target. False only when there is nothing to start. Like typed
// text, the target never names a file in the launcher's own working folder.
bool startCommandTarget(const QString& path) {
    QString whole = shell::typedPath(path);
    if (whole.startsWith(u'/') && QFileInfo::exists(whole)) {
        int32_t show = 0;
        shellOpen(whole, show); // any failure but a missing file counts as run
        return true;
    }
    const QStringList words = shell::splitCommandLine(path);
    if (words.isEmpty())
        return false;
    const QString program = shell::typedPath(words.front());
    if (program.contains(u'/') && !program.startsWith(u'/'))
        return false;
    return shell::startProgram(program, words.mid(1), QString()) != shell::StartResult::NotFound;
}

BoxState boxState(const QLineEdit* box) {
    return {box->text(), box->hasSelectedText() ? box->selectionStart() : box->cursorPosition(),
            static_cast<int>(box->selectedText().size())};
}

} // namespace

bool vopaki::commandBoxKey(QKeyEvent* e) {
    // The window sees the keys first: the arrows scroll the grid, and still reach the box.
    // Ctrl with the keypad's arrows as with the others.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (m_windowOpen && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down))
        movelist(e->key() == Qt::Key_Down, mods == Qt::ControlModifier ? 1 : AppConfig.moveValue);

    QChar k;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        k = QChar(13);
    else if (e->key() == Qt::Key_B && e->modifiers() == Qt::ControlModifier)
        k = QChar(2);
    else if (e->key() == Qt::Key_Backspace)
        k = QChar(8);
    else if (e->text().size() == 1 && !e->text()[0].isNull())
        k = e->text()[0];
    else
        return false;

    QLineEdit* box = Text1();
    if (!AppConfig.cmdenabled) {
        if (k == QChar(13) && !box->text().isEmpty()) {
            QString words = box->text();
            doSearch(words);
        }
        return false;
    }
    if (k == QChar(13) || (AppConfig.spaceok == 1 && k == u' ')) {
        QString t = box->text();
        doCommand(t);
        return true;
    }
    const bool ctrlB = AppConfig.ctrlbackspace == 1 && k == QChar(2);
    if (ctrlB)
        k = QChar(8);

    BoxState state = boxState(box);
    if (completeKey(k, state, m_completion, commandHistory)) {
        box->setFocus(Qt::OtherFocusReason);
        applyBoxState(state);
        return true;
    }
    if (ctrlB) {
        box->backspace();
        return true;
    }
    return false;
}

void vopaki::applyBoxState(const BoxState& state) {
    QLineEdit* box = Text1();
    box->setText(state.text);
    if (state.selLength > 0)
        box->setSelection(state.selStart, state.selLength);
    else
        box->setCursorPosition(state.selStart);
}

bool vopaki::commandBoxCommit(QInputMethodEvent* e) {
    // Japanese is typed through an input method, which hands the box whole words: they complete as
    // typed keys do, a character at a time. A word still being composed is the input method's own.
    if (!AppConfig.cmdenabled || e->commitString().isEmpty() || !e->preeditString().isEmpty() ||
        e->replacementLength() != 0)
        return false;
    QLineEdit* box = Text1();
    // The box still takes the event without the text, so that what it showed of the composing ends.
    QInputMethodEvent rest(QString(), e->attributes());
    QCoreApplication::sendEvent(box, &rest);
    const QString text = e->commitString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) { // beyond the history's rule: typed as it is
            box->insert(text.sliced(i, 2));
            ++i;
            continue;
        }
        BoxState state = boxState(box);
        if (completeKey(text[i], state, m_completion, commandHistory))
            applyBoxState(state);
        else
            box->insert(QString(text[i]));
    }
    return true;
}

void vopaki::doCommand(QString& cmd) {
    if (cmd.isEmpty())
        return;
    // The desktop first: a program on PATH, a document, a folder, an address; else a folder under "/".
    // The second try only when the first opened nothing: on this system names of programs and of the
    // top folders meet ("opt", "srv"), and one typed name must not open two things.
    bool opened = shell::openTyped(cmd);
    if (!opened && !cmd.startsWith(u'/')) {
        QString second = u'/' + cmd;
        int32_t show = 0;
        opened = shellOpen(second, show);
    }
    if (opened) {
        closeWindow();
        return;
    }

    bool found = false;
    const std::optional<QString> target = commandtable::lookup(Text1()->text());
    if (target) {
        closeWindow();
        found = startCommandTarget(*target);
        if (!found)
            msgbox::warning(this, QString::fromUtf8(kTargetNotFound));
    }
    if (!found) {
        if (!target && AppConfig.missclear == 1)
            Text1()->clear();
        return;
    }
    history::remember(commandHistory, cmd);
    history::save(commandHistory);
}

void vopaki::doSearch(QString& str) {
    const int32_t r = AppConfig.useSearchEngine;
    if (r < 0 || r >= kSearchEngineCount)
        return;
    // Without an address the words alone would be opened, which runs any program of that name.
    if (searchEngines[r].address.isEmpty()) {
        setStatus(QString::fromUtf8(kNoSearchEngine));
        return;
    }
    QString address = searchAddress(searchEngines[r].address, str, searchEngines[r].suffix);
    int32_t show = 0;
    shellOpen(address, show);
}
