/*
 * Checks that every kind of control in the app shows keyboard focus, in both the light and the
 * dark look. One window holds line edits, styled push buttons, a tool button, a self-painted
 * button, a check box, list, tile, chip and table views. For each control, focus is first put
 * elsewhere, the control's focus area is grabbed, focus is given by Tab, and the grab must change.
 * Last, focus given by a mouse click shows no FocusRing ring until a key is pressed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "appliedlook.h"
#include "core/look/apptheme.h"
#include "core/widgets/focusring.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The app's look installed for one test and taken off again, so the other tests keep the plain style.
// A button that paints its own text and nothing for the focus, as the navigation's buttons do.
class HandPaintedButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    // A fixed hint gives the layout a size for a widget that has no style metrics of its own.
    QSize sizeHint() const override { return {120, 40}; }

protected:
    // Only the text is drawn, so any visible focus change on this button has to come from outside
    // its own painting.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The model is parented to the window, so it is deleted along with the views. Icon mode gets a
// grid size so its tiles are laid out at a fixed size.
QListView *list(QWidget *parent, QListView::ViewMode mode, QListView::Flow flow)
{
    auto *model = new QStandardItemModel(parent);
    for (const QString &t : {u"Tea"_s, u"Coffee"_s, u"Juice"_s})
        model->appendRow(new QStandardItem(t));
    auto *view = new QListView(parent);
    view->setModel(model);
    view->setViewMode(mode);
    view->setFlow(flow);
    if (mode == QListView::IconMode)
        view->setGridSize(QSize(110, 90));
    view->setFixedHeight(110);
    return view;
}

struct Control
{
    const char *kind;
    QWidget *widget;
    // For a list, table or grid: its current row, tile or chip is what shows the focus.
    QAbstractItemView *view = nullptr;
};

// The part of the window where the control shows its focus.
QRect shownArea(const Control &c, QWidget *window)
{
    // For a view, the focus shows on the current item. With whole-row selection the item's rect is
    // joined with the last column's, so the grab covers the full row. The result is mapped from
    // viewport to window coordinates.
    if (c.view) {
        const QModelIndex current = c.view->currentIndex();
        QRect row = c.view->visualRect(current);
        if (c.view->selectionBehavior() == QAbstractItemView::SelectRows)
            row = row.united(c.view->visualRect(current.siblingAtColumn(c.view->model()->columnCount() - 1)));
        return QRect(c.view->viewport()->mapTo(window, row.topLeft()), row.size());
    }
    // A plain control's own rect is widened by 4 pixels on every side, so a ring drawn just
    // outside its edge still falls inside the grab.
    return QRect(c.widget->mapTo(window, QPoint(0, 0)), c.widget->size()).adjusted(-4, -4, 4, 4);
}
} // namespace

TEST(FocusRing, EveryKindOfControlShowsWhereTheKeyboardIsInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The look is rebuilt for each pass of the loop, so the dark pass does not reuse the light
        // pass's styling.
        AppliedLook look(dark);
        QWidget window;
        window.resize(760, 620);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        auto *elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        auto *buttons = new QHBoxLayout;
        auto *filled = new QPushButton(u"Save"_s, &window);
        auto *outlined = new QPushButton(u"Export"_s, &window);
        // These dynamic properties select variants of the push button that a style sheet can
        // match.
        outlined->setProperty("outlined", true);
        auto *text = new QPushButton(u"Cancel"_s, &window);
        text->setProperty("textButton", true);
        // A sheet of its own that takes the box away, as many of the screens' buttons have.
        auto *ownSheet = new QPushButton(u"Printer"_s, &window);
        ownSheet->setStyleSheet(u"QPushButton { background: transparent; border: none; }"_s);
        auto *tool = new QToolButton(&window);
        tool->setText(u"+"_s);
        auto *painted = new HandPaintedButton(&window);
        painted->setText(u"Billing"_s);
        // Set explicitly so Tab focus lands on this button just as it does on the styled ones.
        painted->setFocusPolicy(Qt::StrongFocus);
        auto *check = new QCheckBox(u"Unlimited stock"_s, &window);
        for (QWidget *b : {static_cast<QWidget *>(filled), static_cast<QWidget *>(outlined),
                           static_cast<QWidget *>(text), static_cast<QWidget *>(ownSheet), static_cast<QWidget *>(tool),
                           static_cast<QWidget *>(painted), static_cast<QWidget *>(check)})
            buttons->addWidget(b);
        column->addLayout(buttons);
        QListView *rows = list(&window, QListView::ListMode, QListView::TopToBottom);
        QListView *tiles = list(&window, QListView::IconMode, QListView::LeftToRight);
        QListView *chips = list(&window, QListView::ListMode, QListView::LeftToRight);
        chips->setSpacing(4);
        auto *tableModel = new QStandardItemModel(3, 3, &window);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                tableModel->setItem(r, c, new QStandardItem(u"%1,%2"_s.arg(r).arg(c)));
        auto *table = new QTableView(&window);
        table->setModel(tableModel);
        // With whole-row selection, shownArea spans the table's current row instead of one cell.
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setFixedHeight(130);
        for (QWidget *v : {static_cast<QWidget *>(rows), static_cast<QWidget *>(tiles), static_cast<QWidget *>(chips),
                           static_cast<QWidget *>(table)})
            column->addWidget(v);
        window.show();
        window.activateWindow();
        // Focus changes only take effect in an active window; without one, every comparison below
        // would be meaningless, so the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        const Control controls[] = {
            {"filled button", filled},   {"outlined button", outlined},
            {"text button", text},       {"button with its own sheet", ownSheet},
            {"tool button", tool},       {"hand-painted button", painted},
            {"check box", check},        {"list row", rows, rows},
            {"grid tile", tiles, tiles}, {"chip", chips, chips},
            {"table row", table, table},
        };
        for (const Control &c : controls) {
            SCOPED_TRACE(c.kind);
            if (c.view)
                c.view->setCurrentIndex(c.view->model()->index(1, 1 % c.view->model()->columnCount()));
            // Moving focus away first means the grab before the focus change shows the control
            // unfocused.
            elsewhere->setFocus(Qt::TabFocusReason);
            processEvents();
            const QRect area = shownArea(c, &window);
            const QImage unfocused = window.grab(area).toImage();
            c.widget->setFocus(Qt::TabFocusReason);
            processEvents();
            // Any changed pixel in the area counts as showing focus; the check does not care how
            // the focus is drawn.
            EXPECT_NE(window.grab(area).toImage(), unfocused);
        }

        // A click shows where it landed: no ring until a key is pressed.
        elsewhere->setFocus(Qt::TabFocusReason);
        processEvents();
        filled->setFocus(Qt::MouseFocusReason);
        processEvents();
        // Focus given with MouseFocusReason leaves no ring shown.
        EXPECT_EQ(FocusRing::shownRing(), nullptr);
        // A Shift press alone, with no character typed, is enough to bring the ring up on the
        // control that already has focus.
        QTest::keyClick(filled, Qt::Key_Shift);
        processEvents();
        EXPECT_NE(FocusRing::shownRing(), nullptr);
    }
}
