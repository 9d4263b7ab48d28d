#include "dialogs/QtTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList texts(const QList<QAbstractButton*>& buttons) {
    QStringList out;
    for (const QAbstractButton* b : buttons)
        out << b->text();
    out.sort();
    return out;
}

// What a user meets of Qt's own: the buttons of a question box, the file chooser's buttons and
// labels, a text box's context menu. With the translation loaded as the program loads it at start-up,
// none of it is English; without it, it is (so the test sees the translation, not Qt's defaults).
TEST(QtTexts, QtsOwnButtonsChoosersAndMenusAreJapanese) {
    const auto look = [] {
        QStringList seen;
        QMessageBox box(QMessageBox::Question, "t", "x",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        seen << texts(box.buttons());
        QFileDialog chooser;
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setAcceptMode(QFileDialog::AcceptOpen);
        seen << texts(chooser.findChild<QDialogButtonBox*>()->buttons());
        for (const QLabel* l : chooser.findChildren<QLabel*>())
            if (!l->text().isEmpty())
                seen << l->text();
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                seen << a->text();
        return seen;
    };
    const QStringList english = look();
    QTranslator* translator = qttexts::load();
    ASSERT_NE(translator, nullptr) << "Qt's Japanese texts (qt6-translations-l10n) are not installed";
    const QStringList japanese = look();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_TRUE(english.contains("&Yes")) << english.join('|').toStdString();
    ASSERT_EQ(japanese.size(), english.size());
    for (const QString& text : japanese)
        EXPECT_FALSE(english.contains(text)) << "still English: " << text.toStdString();
    for (const char* text : {"はい(&Y)", "いいえ(&N)", "キャンセル", "開く(&O)",
                             "ファイル名(&N):", "ファイルの種類:", "元に戻す(&U)\tCtrl+Z",
                             "貼り付け(&P)\tCtrl+V", "すべてを選択\tCtrl+A"})
        EXPECT_TRUE(japanese.contains(QString::fromUtf8(text)))
            << text << " in " << japanese.join('|').toStdString();
}

} // namespace
