#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class QPushButton;

// The welcome screen of the first start: two pages, how the launcher hides and how slots are
// registered. It only says when the user is done; whoever opened it decides what comes next.
class lecture : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "- Welcome vopakidock !! - ";

    // `slotMenu` is the launcher's own slot menu, pictured on the second page.
    explicit lecture(QMenu* slotMenu = nullptr, QWidget* parent = nullptr);

    // The black strip, the two pages (index 1 is the first page, 0 the second) and their parts.
    QWidget* Picture1 = nullptr;
    std::array<QWidget*, 2> Picture2{};
    std::array<QWidget*, 2> Picture3{};
    std::array<QLabel*, 2> Label1{}, Label2{}, Label3{};
    QPushButton* Command1 = nullptr; // Vopaki Dock 起動！！
    QPushButton* Command2 = nullptr; // 次へ

    void Command2Click(); // to the second page; there is no way back
    void Command1Click(); // done: the welcome screen closes

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build(QMenu* slotMenu);
    bool m_finished = false;
};

// The pages' pictures (lecture_pictures.cpp): the launcher parked at the screen's lower left, and
// the slot menu, drawn from the menu a right click on a slot shows so that the picture always
// matches it (an empty picture without one).
QWidget* makeHiddenWindowPicture(QWidget* parent);
QWidget* makeSlotMenuPicture(QMenu* slotMenu, QWidget* parent);
