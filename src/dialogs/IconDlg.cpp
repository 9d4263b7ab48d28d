#include "dialogs/IconDlg.h"

#include "dialogs/DialogCaches.h"
#include "dialogs/Module1Gui.h"
#include "items/IconLoader.h"
#include "items/Module1.h"
#include "items/ThemeIconSearch.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// More icons than any file of ours holds; a file claiming more shows this many.
constexpr int kMaxShown = 1000;
constexpr int kThemeResults = 200;

QIcon iconOf(const IconHandle& handle) {
    // Every cell the same size, an empty one for an index without a picture. The loader's pictures
    // have that size already.
    const QImage& image = handle.image();
    if (image.size() == QSize(kIconSize, kIconSize))
        return QIcon(QPixmap::fromImage(image));
    QImage cell(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    if (!image.isNull())
        QPainter(&cell).drawImage(0, 0, image);
    return QIcon(QPixmap::fromImage(cell));
}

// The stock library's cells, drawn at the first opening that shows them: its pictures come from the
// icon theme, which the loader keeps for the run anyway. Dropped with the application (a pixmap must
// not outlive it).
const QList<QIcon>& stockCells() {
    static QList<QIcon>* cells = nullptr;
    if (!cells) {
        cells = new QList<QIcon>;
        const QString library = stockIconLibrary();
        const int count = iconCount(library);
        cells->reserve(count);
        for (int i = 0; i < count; ++i)
            cells->append(iconOf(extractIcon(library, i)));
        qAddPostRoutine([] {
            delete cells;
            cells = nullptr;
        });
    }
    return *cells;
}

QListWidget* iconGrid(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kIconSize, kIconSize));
    list->setGridSize(QSize(kIconSize + 12, kIconSize + 12));
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

class IconPicker : public QDialog {
public:
    IconPicker(QWidget* owner, const QString& path, int32_t index) : QDialog(owner) {
        setObjectName(QStringLiteral("IconDlg"));
        setWindowTitle(QString::fromUtf8(IconDlg::kTitle));
        m_grid = new QGridLayout(this);
        QGridLayout* grid = m_grid;

        grid->addWidget(new QLabel(QStringLiteral("ファイル名:"), this), 0, 0);
        m_path = new QLineEdit(path, this);
        m_path->setObjectName(QStringLiteral("path"));
        grid->addWidget(m_path, 0, 1);
        auto* browse = new QPushButton(QStringLiteral("参照..."), this);
        browse->setObjectName(QStringLiteral("browse"));
        grid->addWidget(browse, 0, 2);

        grid->addWidget(new QLabel(QStringLiteral("アイコン:"), this), 1, 0, 1, 3);
        m_icons = iconGrid(QStringLiteral("icons"), this);
        m_icons->setMinimumSize(360, 150);
        grid->addWidget(m_icons, 2, 0, 1, 3);

        grid->addWidget(new QLabel(QStringLiteral("テーマのアイコン:"), this), 3, 0);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("themeSearch"));
        m_search->setPlaceholderText(QStringLiteral("名前で探す"));
        grid->addWidget(m_search, 3, 1, 1, 2);

        auto* buttons = new QDialogButtonBox(this);
        m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        m_ok->setObjectName(QStringLiteral("ok"));
        auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancel"));
        grid->addWidget(buttons, 5, 0, 1, 3);
        // Enter in the boxes loads or searches; it must not end the dialog (see keyPressEvent too).
        for (QPushButton* b : {browse, m_ok, cancel}) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browse, &QPushButton::clicked, this, &IconPicker::browse);
        connect(m_path, &QLineEdit::editingFinished, this, [this] {
            if (m_path->text() != m_loaded) // leaving the box unchanged keeps the selection
                load(m_path->text(), 0);
        });
        connect(m_icons, &QListWidget::itemSelectionChanged, this, &IconPicker::updateOk);
        connect(m_icons, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        m_searchTimer.setSingleShot(true);
        m_searchTimer.setInterval(150);
        connect(&m_searchTimer, &QTimer::timeout, this, &IconPicker::searchTheme);
        connect(m_search, &QLineEdit::textChanged, &m_searchTimer, qOverload<>(&QTimer::start));
        connect(m_search, &QLineEdit::returnPressed, this, &IconPicker::searchTheme);

        load(path, index);
    }

    QString chosenPath() const { return m_loaded; }
    int32_t chosenIndex() const {
        const QList<QListWidgetItem*> selected = m_icons->selectedItems();
        return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
    }

protected:
    // The button box makes OK the default button when the dialog shows, so an Enter that a text box
    // passes on would press it: Enter in the file name box would take icon 0 of the file it just
    // loaded. The boxes have done their work (load, search) by the time the key arrives here.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (focusWidget() == m_path || focusWidget() == m_search)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // Shows the icons of `path`, the one at `index` selected.
    void load(const QString& path, int32_t index) {
        m_loaded = path;
        m_path->setText(path);
        m_icons->clear();
        const bool stock = isStockLibrary(path);
        const int count = stock ? int(stockCells().size()) : std::min(iconCount(path), kMaxShown);
        for (int i = 0; i < count; ++i) {
            auto* item = new QListWidgetItem(stock ? stockCells()[i] : iconOf(extractIcon(path, i)),
                                             QString(), m_icons);
            item->setData(Qt::UserRole, i);
            item->setToolTip(QString::number(i));
        }
        select(index);
    }

    void select(int32_t index) {
        m_icons->clearSelection();
        if (index >= 0 && index < m_icons->count()) {
            m_icons->setCurrentRow(index);
            m_icons->scrollToItem(m_icons->item(index));
        }
        updateOk();
    }

    void updateOk() { m_ok->setEnabled(!m_icons->selectedItems().isEmpty()); }

    void browse() {
        const QString filter = QStringLiteral("アイコンファイル (*.ico;*.png;*.svg;*.xpm;*.desktop)") +
                               QChar(0) + QStringLiteral("*.ico;*.png;*.svg;*.xpm;*.desktop") + QChar(0) +
                               QStringLiteral("すべてのファイル (*.*)") + QChar(0) + QStringLiteral("*.*") +
                               QChar(0);
        QString current = m_path->text();
        const QString folder = fileExists(current) ? getFolderPart(current) : QString();
        const QString chosen =
            chooseFileToOpen(this, filter, folder, QString::fromUtf8(IconDlg::kBrowseTitle));
        if (!chosen.isEmpty())
            load(chosen, 0);
    }

    void searchTheme() {
        m_searchTimer.stop();
        if (!m_themeIcons) {
            // Made at the first search: most openings never search, and a list costs its share of
            // opening the dialog.
            m_themeIcons = iconGrid(QStringLiteral("themeIcons"), this);
            m_themeIcons->setMinimumHeight(100);
            m_grid->addWidget(m_themeIcons, 4, 0, 1, 3);
            m_themeIcons->show();
            connect(m_themeIcons, &QListWidget::itemClicked, this, &IconPicker::takeThemeIcon);
            connect(m_themeIcons, &QListWidget::itemActivated, this, &IconPicker::takeThemeIcon);
        }
        m_themeIcons->clear();
        for (const icons::ThemeIconMatch& match : icons::searchThemeIcons(m_search->text(), kThemeResults)) {
            auto* item = new QListWidgetItem(iconOf(extractIcon(match.file, 0)), QString(), m_themeIcons);
            item->setData(Qt::UserRole, match.file);
            item->setToolTip(match.name);
        }
    }

    // A theme icon is kept as the file the theme gives for it: the settings file holds plain paths.
    void takeThemeIcon(QListWidgetItem* item) {
        if (item)
            load(item->data(Qt::UserRole).toString(), 0);
    }

    QLineEdit* m_path = nullptr;
    QListWidget* m_icons = nullptr;
    QLineEdit* m_search = nullptr;
    QGridLayout* m_grid = nullptr;
    QListWidget* m_themeIcons = nullptr;
    QPushButton* m_ok = nullptr;
    QTimer m_searchTimer;
    QString m_loaded;
    OpenDialog m_openDialog;
};

} // namespace

namespace IconDlg {

bool pickIcon(QWidget* owner, QString& path, int32_t& index) {
    IconPicker picker(owner, path, index);
    if (picker.exec() != QDialog::Accepted || picker.chosenIndex() < 0)
        return false;
    path = picker.chosenPath();
    index = picker.chosenIndex();
    return true;
}

} // namespace IconDlg
