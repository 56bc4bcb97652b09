/*
 * Drives the real ItemsScreen over a test shop and checks what the user sees. It covers the
 * layouts at three widths, search beyond the loaded rows, error and Retry states, delete
 * confirmation, selection contrast in both themes, the category dialog and drag reordering.
 * ScreenWorld builds the screen from the container and waits until either the table or the empty
 * label shows. The screen loads its data asynchronously, so almost every check polls with
 * pollUntil instead of reading state straight after an action.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "app/screendeps.h"
#include "core/look/apptheme.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/itemorder.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "features/inventory/presentation/products/reorderlistmodel.h"
#include "inkcontrast.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct ScreenWorld : TestShop
{
    ScreenWorld() : TestShop({.catalogue = Catalogue::none}) {}

    // Waits until the first load has settled into the table or the empty label, so callers start
    // from a shown state.
    std::unique_ptr<ItemsScreen> open(int width = 1200)
    {
        auto s = std::make_unique<ItemsScreen>(itemsScreenDeps(container()));
        s->resize(width, 700);
        s->show();
        EXPECT_TRUE(pollUntil([&] { return table(*s)->isVisible() || empty(*s)->isVisible(); }));
        return s;
    }
    static QTableView *table(ItemsScreen &s) { return s.findChild<QTableView *>(u"productTable"_s); }
    static QLabel *empty(ItemsScreen &s) { return s.findChild<QLabel *>(u"itemsEmpty"_s); }
    static QStringList shownNames(const ItemsScreen &s)
    {
        QStringList out;
        // Reads names from the table model, not the view, so the rows are counted even when
        // scrolled out of sight.
        for (const Item &i : s.tableModel().items())
            out << i.name;
        return out;
    }
};
} // namespace

TEST(ItemsScreen, WideAndCompactLayouts)
{
    ScreenWorld w;
    const qint64 c = w.addCategory(u"Drinks"_s);
    w.addItem(u"Cola"_s, 10.0, {.category = c});
    auto s = w.open(1200);
    EXPECT_FALSE(s->isCompact());
    EXPECT_TRUE(s->findChild<QWidget *>(u"categorySidebar"_s)->isVisible());
    EXPECT_FALSE(s->findChild<QWidget *>(u"categoryChipBar"_s)->isVisible());
    EXPECT_EQ(s->findChild<QLabel *>(u"itemsTitle"_s)->text(), u"Products & Inventory"_s);
    EXPECT_EQ(s->findChild<QPushButton *>(u"addProductButton"_s)->text(), u"Add Product"_s);
    // With stock tracking on, which is the default here, the table has seven columns.
    EXPECT_EQ(ScreenWorld::table(*s)->model()->columnCount(), 7);
    ASSERT_TRUE(
        pollUntil([&] { return s->findChild<QLabel *>(u"itemsSubtitle"_s)->text().contains(u"(1 products)"_s); }));
    // Wide, the columns fill the width the rows are shown in (beside the scroll bar of a longer
    // list), the last one whole in view, after every change of width.
    for (int n = 0; n < 30; ++n)
        w.addItem(u"More %1"_s.arg(n), 10.0, {.category = c});
    QTableView *table = ScreenWorld::table(*s);
    ASSERT_TRUE(pollUntil([&] { return table->verticalScrollBar()->isVisible(); }));
    for (const int width : {1200, 1400, 1100}) {
        s->resize(width, 700);
        // The header's total length must equal the viewport width after each resize, neither
        // overflowing nor leaving a gap.
        EXPECT_TRUE(pollUntil([&] { return table->horizontalHeader()->length() == table->viewport()->width(); }))
            << width << ": " << table->horizontalHeader()->length() << " in " << table->viewport()->width();
    }

    // At 800 the screen is compact: the sidebar gives way to the chip bar, and the title and
    // button text shorten.
    s->resize(800, 700);
    EXPECT_TRUE(s->isCompact());
    EXPECT_FALSE(s->findChild<QWidget *>(u"categorySidebar"_s)->isVisible());
    EXPECT_TRUE(s->findChild<QWidget *>(u"categoryChipBar"_s)->isVisible());
    EXPECT_EQ(s->findChild<QLabel *>(u"itemsTitle"_s)->text(), u"Products"_s);
    EXPECT_EQ(s->findChild<QPushButton *>(u"addProductButton"_s)->text(), u"Add"_s);
    EXPECT_FALSE(s->findChild<QLabel *>(u"itemsSubtitle"_s)->isVisible());
    // The table keeps its width and scrolls sideways.
    EXPECT_GE(ScreenWorld::table(*s)->horizontalHeader()->length(), 760);

    s->resize(400, 700);
    EXPECT_FALSE(s->findChild<QLabel *>(u"itemsTitle"_s)->isVisible());
    // At 400 the button keeps only its tooltip as its name.
    EXPECT_EQ(s->findChild<QPushButton *>(u"addProductButton"_s)->toolTip(), u"Add product"_s);
}

TEST(ItemsScreen, WithoutStockTrackingTheTableHasSixColumns)
{
    ScreenWorld w;
    // The preference is set before the screen opens; the column count is still polled because
    // settings arrive asynchronously.
    w.plugins().preferences.insert(ShopProfileKeys::stockEnabled, false);
    w.addItem(u"Cola"_s, 10.0, {.category = w.addCategory(u"Drinks"_s)});
    auto s = w.open();
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::table(*s)->model()->columnCount() == 6; }));
}

TEST(ItemsScreen, SearchReachesPastTheLoadedRowsAndFiltersByCategory)
{
    ScreenWorld w;
    const qint64 a = w.addCategory(u"A"_s);
    const qint64 b = w.addCategory(u"B"_s);
    // 2100 bulk rows are inserted before Green Tea in one transaction, so Green Tea falls outside
    // the first 2000 rows the screen loads.
    auto fill = [=](Connection &c) {
        for (int n = 0; n < 2100; ++n)
            c.items().insert(ItemsCompanion::insert(u"Bulk %1"_s.arg(n), a, 1.0));
        ItemsCompanion tea = ItemsCompanion::insert(u"Green Tea"_s, b, 2.0);
        tea.code = u"GT-9"_s;
        c.items().insert(tea);
    };
    await(w.db->transaction(std::move(fill)));
    auto s = w.open();
    ASSERT_TRUE(pollUntil([&] { return s->tableModel().rowCount() == 2000; }));
    EXPECT_FALSE(ScreenWorld::shownNames(*s).contains(u"Green Tea"_s));
    ASSERT_TRUE(pollUntil([&] {
        return s->findChild<QLabel *>(u"itemsSubtitle"_s)->text().contains(u"Showing 2000 of 2101 products"_s);
    }));

    auto *search = s->findChild<QLineEdit *>(u"itemsSearchField"_s);
    // "gt-" matches the code "GT-9" regardless of case, and only through a search of the database,
    // since that row was never loaded.
    QTest::keyClicks(search, u"gt-"_s);
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::shownNames(*s) == QStringList{u"Green Tea"_s}; }));

    s->selectCategory(a);
    // Category A holds no Green Tea, so the filtered search shows the empty label.
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::empty(*s)->isVisible(); }));
    s->selectCategory(b);
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::shownNames(*s) == QStringList{u"Green Tea"_s}; }));

    // The empty search shows the loaded rows only, as the subtitle warns.
    search->clear();
    // With the search cleared, only the 2000 loaded rows are filtered, and none of them is in B.
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::empty(*s)->isVisible(); }));
    s->selectCategory(std::nullopt);
    ASSERT_TRUE(pollUntil([&] { return s->tableModel().rowCount() == 2000; }));
}

// A search over a catalogue that could not be read says so; it is not "No products found". The next
// key reads the catalogue again.
TEST(ItemsScreen, ASearchOverAnUnreadableCatalogueShowsTheError)
{
    ScreenWorld w;
    w.addItem(u"Cola"_s, 10.0, {.category = w.addCategory(u"Drinks"_s)});
    auto s = w.open();
    ASSERT_EQ(ScreenWorld::shownNames(*s), QStringList{u"Cola"_s});
    // From here on, reads of the items table fail until mendReads.
    w.breakReads(u"items"_s);
    auto *field = s->findChild<QLineEdit *>(u"itemsSearchField"_s);
    QTest::keyClicks(field, u"co"_s);
    ASSERT_TRUE(pollUntil([&] { return s->isSearchSettled(); }));
    auto *error = s->findChild<QLabel *>(u"itemsError"_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(u"Error: "_s) && error->text().contains(u"items"_s))
        << error->text().toStdString();
    EXPECT_FALSE(ScreenWorld::empty(*s)->isVisible());

    w.mendReads();
    // One more key starts a new search, which reads the catalogue again and now succeeds.
    QTest::keyClicks(field, u"l"_s);
    ASSERT_TRUE(pollUntil([&] { return s->isSearchSettled() && ScreenWorld::table(*s)->isVisible(); }));
    EXPECT_EQ(ScreenWorld::shownNames(*s), QStringList{u"Cola"_s});
}

// A products list that could not be read, listed or searched, says so with Retry. Retry reads
// again: the error stays while its cause does, and the rows show once it is gone.
TEST(ItemsScreen, AFailedReadShowsRetryThatReadsAgain)
{
    for (const bool searching : {false, true}) {
        SCOPED_TRACE(searching ? "searched" : "listed");
        ScreenWorld w;
        w.addItem(u"Cola"_s, 10.0, {.category = w.addCategory(u"Drinks"_s)});
        w.breakReads(u"items"_s);
        auto s = std::make_unique<ItemsScreen>(itemsScreenDeps(w.container()));
        s->resize(1200, 700);
        s->show();
        // answers counts change signals from the all-items provider, so a listed retry can be seen
        // to have read again.
        const auto listed = w.container().read(allItemsProvider);
        int answers = 0;
        QObject::connect(listed.get(), &Notifier::changed, s.get(), [&] { ++answers; });
        if (searching)
            QTest::keyClicks(s->findChild<QLineEdit *>(u"itemsSearchField"_s), u"co"_s);
        auto *error = s->findChild<QLabel *>(u"itemsError"_s);
        auto *retry = s->findChild<QPushButton *>(u"itemsRetry"_s);
        ASSERT_TRUE(error && retry);
        ASSERT_TRUE(pollUntil([&] { return error->isVisible() && s->isSearchSettled(); }));
        EXPECT_TRUE(error->text().startsWith(u"Error: "_s) && error->text().contains(u"items"_s))
            << error->text().toStdString();
        EXPECT_TRUE(retry->isVisible());
        // The label must be at least as tall as its wrapped text needs, so no line of the message
        // is cut off.
        EXPECT_GE(error->height(), error->heightForWidth(error->width()));

        // A searched retry is counted by finished searches, a listed one by provider answers.
        const int before = searching ? s->searchesFinished() : answers;
        retry->click();
        ASSERT_TRUE(pollUntil([&] { return (searching ? s->searchesFinished() : answers) > before; }));
        // The cause is still there, so the retry ends with the error again.
        EXPECT_TRUE(error->isVisible());

        w.mendReads();
        retry->click();
        ASSERT_TRUE(pollUntil([&] { return ScreenWorld::table(*s)->isVisible(); }));
        EXPECT_EQ(ScreenWorld::shownNames(*s), QStringList{u"Cola"_s});
        EXPECT_FALSE(error->isVisible());
    }
}

TEST(ItemsScreen, DeleteAsksFirstNamingTheProductAndKeepsThePicture)
{
    ScreenWorld w;
    const qint64 c = w.addCategory(u"Drinks"_s);
    const QString picture = w.dataDir() + u"/cola.jpg"_s;
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("jpeg");
    f.close();
    auto job = [=](Connection &conn) {
        ItemsCompanion i = ItemsCompanion::insert(u"Cola"_s, c, 1.0);
        i.imagePath = picture;
        conn.items().insert(i);
    };
    await(w.db->run(std::move(job)));
    auto s = w.open();
    QTableView *table = ScreenWorld::table(*s);
    ASSERT_TRUE(pollUntil([&] { return s->tableModel().rowCount() == 1; }));
    // The question shown now (an answered one is hidden until it is deleted).
    auto question = [&] {
        QPointer<QDialog> shown;
        EXPECT_TRUE(pollUntil([&] {
            for (QDialog *d : s->findChildren<QDialog *>(u"deleteProductDialog"_s))
                if (d->isVisible())
                    shown = d;
            return !shown.isNull();
        }));
        return shown;
    };
    // The QPointer clears when the dialog is deleted, so a null pointer also means answered.
    auto answered = [](const QPointer<QDialog> &d) { return pollUntil([&] { return !d || !d->isVisible(); }); };
    const int col = s->tableModel().columnOf(ProductTableModel::Column::Actions);
    const QRect cell = table->visualRect(table->model()->index(0, col));
    // The click goes to the delete icon's area inside the actions cell of row 0.
    const QRect del = ProductTableDelegate::actionRect(cell, ProductTableDelegate::Action::Delete);

    // The trash icon asks, naming the product; Cancel keeps it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, del.center());
    QPointer<QDialog> dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLabel *>(u"deleteProductDialogText"_s)->text().contains(u"\"Cola\""_s));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"deleteProductDialogCancel"_s), Qt::LeftButton);
    ASSERT_TRUE(answered(dialog));
    // Lets any queued delete run before the row count is checked.
    processEvents();
    EXPECT_EQ(w.items().size(), 1);

    // The Delete key asks too, and Escape keeps the product.
    s->activateWindow();
    // Key events go to the active window, so focus is restored after each dialog closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 1));
    QTest::keyClick(table, Qt::Key_Delete);
    dialog = question();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(answered(dialog));
    processEvents();
    EXPECT_EQ(w.items().size(), 1);

    // Confirmed, the row goes and its picture stays.
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    QTest::keyClick(table, Qt::Key_Delete);
    dialog = question();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"deleteProductDialogConfirm"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return ScreenWorld::empty(*s)->isVisible(); }));
    EXPECT_TRUE(w.items().isEmpty());
    // The database row is gone, but the file its imagePath named is still on disk.
    EXPECT_TRUE(QFile::exists(picture));
}

TEST(ItemsScreen, ASelectedRowStillReadsInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // AppTheme::apply changes app-wide style, palette and font, so the old ones are kept and
        // restored after each pass.
        const QString sheet = qApp->styleSheet();
        const QPalette palette = QApplication::palette();
        const QFont font = QApplication::font();
        AppTheme::apply(dark);
        {
            ScreenWorld w;
            w.addItem(u"Cola"_s, 10.0, {.category = w.addCategory(u"Drinks"_s)});
            // The table is filled again as the shop's settings arrive, which clears a selection.
            await(w.container().read(shopProfileProvider)->whenLoaded());
            await(w.container().read(currencyProvider)->whenLoaded());
            auto s = w.open();
            ASSERT_TRUE(pollUntil([&] { return s->tableModel().rowCount() == 1; }));
            QTableView *table = ScreenWorld::table(*s);
            table->selectRow(0);
            processEvents();
            ASSERT_TRUE(table->selectionModel()->isRowSelected(0));
            // The name cell's text against the row's background, as the table draws it.
            const QRect cell = table->visualRect(
                table->model()->index(0, s->tableModel().columnOf(ProductTableModel::Column::Details)));
            const QImage drawn = table->viewport()->grab(cell).toImage();
            // The pixel three from the right edge and halfway down is taken as the row background,
            // away from the name's text.
            const QColor background = drawn.pixelColor(drawn.width() - 3, drawn.height() / 2);
            // 4.5 is the minimum contrast ratio for normal text, checked against the theme's text
            // color.
            EXPECT_GE(contrastRatio(background, AppTheme::colors(dark).onSurface), 4.5)
                << background.name().toStdString();
        }
        qApp->setStyleSheet(sheet);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }
}

TEST(ItemsScreen, CategoryDialogSavesTheNameAsTyped)
{
    ScreenWorld w;
    auto s = w.open();
    // The first pass types nothing and the second types two blanks.
    for (const QString &typed : {QString(), u"  "_s}) {
        QTest::mouseClick(s->findChild<QPushButton *>(u"newCategoryButton"_s), Qt::LeftButton);
        QDialog *dialog = nullptr;
        ASSERT_TRUE(
            pollUntil([&] { return (dialog = s->findChild<QDialog *>(u"categoryDialog"_s)) && dialog->isVisible(); }));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"categoryNameField"_s), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"categorySaveButton"_s), Qt::LeftButton);
        if (typed.isEmpty()) {
            processEvents();
            // Escape closes the dialog, so the poll below sees it gone in both passes.
            EXPECT_TRUE(dialog->isVisible()); // an empty name does nothing
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        ASSERT_TRUE(pollUntil([&] { return !s->findChild<QDialog *>(u"categoryDialog"_s); }));
    }
    auto job = [](Connection &c) { return c.categories().all(); };
    const QList<Category> cats = await(w.db->run(std::move(job)));
    ASSERT_EQ(cats.size(), 1);
    // The blank name is stored untrimmed, and it is the only category saved.
    EXPECT_EQ(cats.first().name, u"  "_s);
    auto *list = s->findChild<QListView *>(u"categoryList"_s);
    // The list shows two rows with one category saved.
    ASSERT_TRUE(pollUntil([&] { return list->model()->rowCount() == 2; }));
}

TEST(ItemsScreen, ReorderByDragThenSaveNumbersTheWholeCatalogue)
{
    ScreenWorld w;
    const qint64 a = w.addCategory(u"A"_s);
    const qint64 b = w.addCategory(u"B"_s);
    // Within each category, the positions are 0 then 1.
    const qint64 a1 = w.addItem(u"A1"_s, 10.0, {.category = a}).id;
    const qint64 b1 = w.addItem(u"B1"_s, 10.0, {.category = b}).id;
    const qint64 a2 = w.addItem(u"A2"_s, 10.0, {.category = a, .sortOrder = 1}).id;
    const qint64 b2 = w.addItem(u"B2"_s, 10.0, {.category = b, .sortOrder = 1}).id;
    auto s = w.open();

    // A search blocks reordering.
    std::vector<QString> messages;
    QObject::connect(s.get(), &ItemsScreen::messageShown, s.get(), [&](const QString &m) { messages.push_back(m); });
    auto *search = s->findChild<QLineEdit *>(u"itemsSearchField"_s);
    QTest::keyClicks(search, u"a"_s);
    // With a search typed, the reorder button only posts a message.
    QTest::mouseClick(s->findChild<QPushButton *>(u"reorderButton"_s), Qt::LeftButton);
    ASSERT_EQ(messages, std::vector<QString>{u"Clear the search box before reordering."_s});
    search->clear();

    QTest::mouseClick(s->findChild<QPushButton *>(u"reorderButton"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return s->isReorderMode(); }));
    // The list runs by category, then position: a1, a2, b1, b2.
    EXPECT_EQ(s->reorderModel().ids(), (QList<qint64>{a1, a2, b1, b2}));
    // The first of four dropped at index 3 ends third; the fourth dropped at 0 becomes first.
    const_cast<ReorderListModel &>(s->reorderModel()).moveItem(0, 3);
    EXPECT_EQ(s->reorderModel().ids(), (QList<qint64>{a2, b1, a1, b2}));
    auto *view = s->findChild<QListView *>(u"reorderList"_s);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(3, 0));
    // From index 3, three Ctrl+Up presses move b2 to the top: {a2,b1,a1,b2} becomes {b2,a2,b1,a1}.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(s->reorderModel().ids(), (QList<qint64>{b2, a2, b1, a1}));

    QTest::mouseClick(s->findChild<QPushButton *>(u"saveOrderButton"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !s->isReorderMode(); }));
    EXPECT_EQ(messages.back(), u"Product order saved for all products on the billing screen."_s);
    QList<qint64> order;
    for (const Item &i : w.items(u"sort_order, id"_s))
        order << i.id;
    EXPECT_EQ(order, (QList<qint64>{b2, a2, b1, a1}));
    // Each item's stored position equals its index in the saved order, numbered across all
    // categories from 0.
    for (const Item &i : w.items(u"sort_order"_s))
        EXPECT_EQ(i.sortOrder, order.indexOf(i.id));

    // An empty category cannot be reordered; picking a category cancels reordering.
    const qint64 empty = w.addCategory(u"Empty"_s);
    s->selectCategory(empty);
    QTest::mouseClick(s->findChild<QPushButton *>(u"reorderButton"_s), Qt::LeftButton);
    // An empty category refuses reordering with a message.
    ASSERT_TRUE(pollUntil([&] { return messages.back() == u"No products in this category."_s; }));
    EXPECT_FALSE(s->isReorderMode());
    s->selectCategory(std::nullopt);
    QTest::mouseClick(s->findChild<QPushButton *>(u"reorderButton"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return s->isReorderMode(); }));
    // Choosing a category while reordering ends reorder mode at once.
    s->selectCategory(a);
    EXPECT_FALSE(s->isReorderMode());
}
