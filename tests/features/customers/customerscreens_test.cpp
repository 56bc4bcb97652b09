/*
 * Exercises the customer form, list and detail screens against a real database held by
 * CustomersWindow. The tests check stored values, paging and search, error and retry states,
 * messages shown above an open page, text contrast in light and dark looks, and screens closed
 * while their work is still running. paintedOver works out widget stacking from parent chains.
 * expectSeenOverThePage combines position, stacking, a pixel sample and a hit test to check that
 * the bottom message is really visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "app/screendeps.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customerformat.h"
#include "features/customers/domain/customerproviders.h"
#include "features/customers/presentation/customerdetailscreen.h"
#include "features/customers/presentation/customerformscreen.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "appliedlook.h"
#include "inkcontrast.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct CustomersWindow : ScreenWindow
{
    // Waits for the currency to load, so amount labels built later already carry its symbol.
    explicit CustomersWindow(Messages messages = Messages::overWindow) : ScreenWindow(messages)
    {
        await(container().read(currencyProvider)->whenLoaded());
    }
    std::shared_ptr<CustomerRepository> repo = container().read(customerRepositoryProvider);
    qint64 customer(const QString &name, const QString &phone = u"98765"_s) { return await(repo->create(name, phone)); }
    QList<Customer> customers()
    {
        // Reads rows straight from the database in id order, bypassing the repository, so a test
        // sees what was stored rather than what a cache holds.
        return await(db->run([](Connection &c) { return c.customers().select().orderBy(u"id"_s).get(); }));
    }
    // Focus comes first so the key event reaches this button. Return is the default, and Space is
    // also tried by one test.
    void press(QPushButton *button, Qt::Key key = Qt::Key_Return)
    {
        button->setFocus();
        QTest::keyClick(button, key);
    }
};

// As a mouse sends it: a click, then the second press as a double click, then its release.
void doubleClick(QWidget *target, QPoint at)
{
    // A real double click arrives as press, release, double-click press, release. mouseClick
    // supplies the first pair and the rest is sent by hand, so the list receives the same
    // sequence.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(target, &second);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// Whether `top` is painted over `under` where they overlap: a child over its parent, siblings in the
// order they are stacked.
bool paintedOver(const QWidget *top, const QWidget *under)
{
    // Builds the chain from the top-level window down to the widget, so equal prefixes of both
    // chains are their shared ancestors.
    QList<const QWidget *> topChain;
    for (const QWidget *w = top; w; w = w->parentWidget())
        topChain.prepend(w);
    QList<const QWidget *> underChain;
    for (const QWidget *w = under; w; w = w->parentWidget())
        underChain.prepend(w);
    // shared ends as the length of the common prefix; for siblings A and B under P it is 1, since
    // only P's chain entry matches.
    qsizetype shared = 0;
    while (shared < topChain.size() && shared < underChain.size() && topChain[shared] == underChain[shared])
        ++shared;
    // With no shared top-level widget they are in different windows. If top's whole chain is
    // shared, top is under itself or an ancestor of under, and a parent never paints over its
    // child.
    if (shared == 0 || shared == topChain.size())
        return false; // other windows, or `top` holds `under`
    if (shared == underChain.size())
        return true; // `under` holds `top`
    // Siblings paint in their parent's children order, so the branch found later in the list is on
    // top; with children [A, B], B is over A.
    const QObjectList &stack = underChain[shared - 1]->children();
    return stack.indexOf(topChain[shared]) > stack.indexOf(underChain[shared]);
}

// The bottom message as the cashier sees it while a page is open over the window: shown whole inside
// the window, above the page, drawn in its colour where it lies, and its close button the control a
// click there reaches.
void expectSeenOverThePage(CustomersWindow &w, const QColor &colour)
{
    PageOverlay *page = w.overlay();
    ASSERT_NE(page, nullptr);
    QFrame *bar = w.messenger->currentSnackBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The bar's rectangle in window coordinates, so it can be tested against the window's own
    // rect.
    const QRect onWindow(bar->mapTo(w.window.get(), QPoint()), bar->size());
    EXPECT_TRUE(w.window->rect().contains(onWindow)) << onWindow.x() << "," << onWindow.y();
    EXPECT_TRUE(paintedOver(bar, page->page()));
    // Its top padding, clear of the text.
    const QPoint padding(onWindow.center().x(), onWindow.top() + 4);
    const QImage seen = w.window->grab().toImage();
    // The grab is in device pixels, so the logical point is scaled by the image's ratio before
    // reading.
    EXPECT_EQ(seen.pixelColor(padding * seen.devicePixelRatio()).name(), colour.name());
    QToolButton *close = w.messenger->currentCloseButton();
    ASSERT_NE(close, nullptr);
    // The widget found at the close button's centre must be the button itself, so no page or child
    // covers it there.
    EXPECT_EQ(w.window->childAt(close->mapTo(w.window.get(), close->rect().center())), close);
}

QStringList names(const CustomerListModel &m)
{
    QStringList out;
    for (const Customer &c : m.customers())
        out << c.name;
    return out;
}
} // namespace

TEST(CustomerFormat, InitialsGroupingAndVisits)
{
    // Initials come from the leading words, at most two and uppercased. The expectations also fix
    // that "Ravi  Kumar", with two spaces, gives only "R".
    const std::vector<std::pair<QString, QString>> initials = {
        {u"asha rao"_s, u"AR"_s}, {u"  Ravi  "_s, u"R"_s}, {u"Ravi  Kumar"_s, u"R"_s}, {u"a b c"_s, u"AB"_s}};
    for (const auto &[name, expected] : initials)
        EXPECT_EQ(customerInitials(name), expected) << name.toStdString();
    // Indian grouping keeps the last three digits together and pairs the rest: 123456.78 becomes
    // 1,23,456.78, and 1234.5 keeps its single decimal.
    const std::vector<std::pair<double, QString>> amounts = {{0, u"0"_s},
                                                             {999, u"999"_s},
                                                             {1234.5, u"1,234.5"_s},
                                                             {123456.78, u"1,23,456.78"_s},
                                                             {12345678.1, u"1,23,45,678.1"_s},
                                                             {-1500, u"-1,500"_s}};
    for (const auto &[amount, expected] : amounts)
        EXPECT_EQ(formatIndianGrouping(amount), expected) << amount;
    EXPECT_EQ(visitsText(0), u"0 visits"_s);
    EXPECT_EQ(visitsText(1), u"1 visit"_s);
}

TEST(CustomerForm, StoresTrimmedTextsWithBlanksAsNullAndSavesOnce)
{
    CustomersWindow w;
    // The returned task ends true when a customer was saved, and false when the form closed
    // without one.
    auto done = CustomerFormScreen::open(w.window.get(), customerScreensDeps(w.container()).customers);
    processEvents();
    QTest::keyClicks(w.find<QLineEdit>(u"customerName"_s), u"  Asha Rao  "_s);
    QTest::keyClicks(w.find<QLineEdit>(u"customerPhone"_s), u" 98-765 "_s);
    QTest::keyClicks(w.find<QLineEdit>(u"customerEmail"_s), u"   "_s);
    w.find<QPlainTextEdit>(u"customerNotes"_s)->setPlainText(u" regular "_s);
    auto *save = w.find<QPushButton>(u"customerFormSave"_s);
    save->click();
    // A second click while the first save runs must not add a second row; the single row asserted
    // below proves this.
    save->click(); // a second press while the first save runs
    EXPECT_TRUE(await(std::move(done)));
    const auto rows = w.customers();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, u"Asha Rao"_s);
    EXPECT_EQ(rows[0].phone, u"98-765"_s);
    // Email was only spaces and address was never typed, and both are stored as null.
    EXPECT_FALSE(rows[0].email);
    EXPECT_FALSE(rows[0].address);
    EXPECT_EQ(rows[0].notes, u"regular"_s);
}

TEST(CustomerForm, RefusesMissingFieldsAndTooLongPhones)
{
    CustomersWindow w;
    auto done = CustomerFormScreen::open(w.window.get(), customerScreensDeps(w.container()).customers);
    processEvents();
    auto *save = w.find<QPushButton>(u"customerFormSave"_s);
    // An empty form shows field errors and stays open, with nothing stored.
    w.press(save);
    EXPECT_EQ(w.find<QLabel>(u"customerNameError"_s)->text(), u"Name is required"_s);
    EXPECT_TRUE(w.find<QLabel>(u"customerPhoneError"_s)->isVisible());
    QTest::keyClicks(w.find<QLineEdit>(u"customerName"_s), u"Asha"_s);
    // Twenty-one digits pass the form, and the refusal arrives as a "Failed to save" message
    // naming the phone while the form stays open.
    QTest::keyClicks(w.find<QLineEdit>(u"customerPhone"_s), QString(21, u'9'));
    w.press(save, Qt::Key_Space);
    ASSERT_TRUE(pollUntil([&] { return w.message().startsWith(u"Failed to save: "_s); }));
    EXPECT_TRUE(w.message().contains(u"phone"_s)) << w.message().toStdString();
    EXPECT_TRUE(w.overlay());
    EXPECT_TRUE(w.find<QPushButton>(u"customerFormSave"_s)->isVisible());
    EXPECT_TRUE(w.customers().isEmpty());
    // Escape on the page closes it, and the task then reports nothing saved.
    QTest::keyClick(w.overlay(), Qt::Key_Escape); // back saves nothing
    EXPECT_FALSE(await(std::move(done)));
}

// Opened from the list, the form is a page over the whole window: its failed save is said above it,
// and the message stays when the form is left.
TEST(CustomerForm, AFailedSaveIsSeenOverTheOpenForm)
{
    CustomersWindow w(ScreenWindow::Messages::overScreens);
    // A trigger aborts every customer insert, so the save is refused by the database.
    w.breakWrites(u"customers"_s, u"INSERT"_s);
    auto *list = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return !list->isLoading(); }));
    w.press(w.find<QPushButton>(u"customerAdd"_s));
    ASSERT_TRUE(pollUntil([&] { return w.overlay() && w.find<QLineEdit>(u"customerName"_s); }));
    QTest::keyClicks(w.find<QLineEdit>(u"customerName"_s), u"Asha"_s);
    QTest::keyClicks(w.find<QLineEdit>(u"customerPhone"_s), u"98765"_s);
    w.press(w.find<QPushButton>(u"customerFormSave"_s));
    ASSERT_TRUE(pollUntil([&] { return w.message().startsWith(u"Failed to save: "_s); }));
    // One more turn lays out and paints the message bar before its pixels and position are
    // checked.
    processEvents();
    expectSeenOverThePage(w, MessageColors::errorText);
    EXPECT_TRUE(w.customers().isEmpty());

    // The message must outlive the form: after Escape it is unchanged and still drawn above the
    // list.
    const QString said = w.message();
    QTest::keyClick(w.overlay(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return !w.overlay(); }));
    EXPECT_EQ(w.message(), said);
    EXPECT_TRUE(w.messenger->currentSnackBar()->isVisible());
    EXPECT_TRUE(paintedOver(w.messenger->currentSnackBar(), list));
}

TEST(CustomerForm, EditingKeepsTotalsAndEmptiesToNull)
{
    CustomersWindow w;
    // Created with an address and then given one purchase, so the row starts with spend 250 and
    // one visit.
    const qint64 id = await(w.repo->create(u"Asha"_s, u"1"_s, std::nullopt, u"Main road"_s));
    await(w.repo->recordPurchase(id, 250));
    const Customer before = w.customers()[0];
    auto done = CustomerFormScreen::open(w.window.get(), customerScreensDeps(w.container()).customers, before);
    processEvents();
    // An address of only spaces becomes null, while the totals and creation time stay as stored.
    w.find<QPlainTextEdit>(u"customerAddress"_s)->setPlainText(u"  "_s);
    w.find<QLineEdit>(u"customerPhone"_s)->setText(u"2"_s);
    w.find<QPushButton>(u"customerFormSave"_s)->click();
    EXPECT_TRUE(await(std::move(done)));
    const Customer after = w.customers()[0];
    EXPECT_EQ(after.phone, u"2"_s);
    EXPECT_FALSE(after.address);
    EXPECT_EQ(after.totalSpend, 250);
    EXPECT_EQ(after.visitCount, 1);
    EXPECT_EQ(after.createdAt, before.createdAt);
}

TEST(CustomerList, PagesOfFortyAsTheUserScrolls)
{
    CustomersWindow w;
    // Zero-padded names C000 to C084 sort without ties, so the list order and page boundaries are
    // fixed.
    for (int i = 0; i < 85; ++i)
        w.customer(u"C%1"_s.arg(i, 3, 10, QChar(u'0')));
    auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->model().rowCount(), 40);
    EXPECT_EQ(w.find<QLabel>(u"customerListSubtitle"_s)->text(), u"Manage your customer base (85)"_s);
    auto *bar = w.find<QListView>(u"customerList"_s)->verticalScrollBar();
    // Each scroll to the bottom asks for another page of 40: 40 becomes 80, then 85. A third
    // scroll finds nothing more and stays at 85.
    for (int expected : {80, 85, 85}) {
        bar->setValue(bar->maximum());
        ASSERT_TRUE(pollUntil([&] { return !screen->isLoadingMore() && screen->model().rowCount() == expected; }));
        // Lets the view take in the new rows so the scroll bar's maximum grows before the next
        // scroll.
        processEvents();
    }
    QStringList all = names(screen->model());
    // Dropping duplicates and still counting 85 shows that no page was loaded twice.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 85);
}

TEST(CustomerList, RacingSearchesEndWithTheLastOnesRows)
{
    CustomersWindow w;
    for (const QString &n : {u"Abby"_s, u"Abe"_s, u"Cab"_s, u"Zed"_s, u"Mary"_s})
        w.customer(n, u"1"_s);
    auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    auto *search = w.find<QLineEdit>(u"customerSearch"_s);
    // Typing 'a' then 'b' starts a reload for each, and the rows must end as the answer for "ab",
    // which also matches inside "Cab".
    QTest::keyClicks(search, u"ab"_s); // two reloads in flight
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    processEvents();
    EXPECT_EQ(names(screen->model()), (QStringList{u"Abby"_s, u"Abe"_s, u"Cab"_s}));
    search->clear();
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->model().rowCount(), 5);
    QTest::keyClicks(search, u"nobody"_s);
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(w.find<QLabel>(u"customerListEmpty"_s)->isVisible());
    // With no match the subtitle drops its count.
    EXPECT_EQ(w.find<QLabel>(u"customerListSubtitle"_s)->text(), u"Manage your customer base"_s);
}

// The spinner shows only while the first answer is read; after that a key keeps the list and changes
// only the rows its answer changes, in the key's own turn (before the next paint), with no reset.
TEST(CustomerList, KeysChangeOnlyTheRowsAndShowNoSpinner)
{
    CustomersWindow w;
    const qint64 abby = w.customer(u"Abby"_s, u"1"_s);
    for (const QString &n : {u"Abe"_s, u"Cab"_s, u"Zed"_s, u"Mary"_s})
        w.customer(n, u"1"_s);
    // Not yet placed in the window: before the first read the body must show the page holding the
    // spinner.
    auto *screen = new CustomerListScreen(customerScreensDeps(w.container()));
    auto *body = screen->findChild<QStackedWidget *>();
    auto *spinner = screen->findChild<QWidget *>(u"customerListLoading"_s);
    EXPECT_TRUE(screen->isLoading());
    EXPECT_TRUE(body->currentWidget()->isAncestorOf(spinner));
    w.put(screen);
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    processEvents();

    const QAbstractItemModel &model = screen->model();
    int resets = 0;
    int rowSignals = 0;
    bool spinnerShown = false;
    // These counters watch the model from here on; a reset would redraw the whole list and must
    // never happen.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++rowSignals; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++rowSignals; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++rowSignals; });
    // Set once if the stacked body ever switches to the page holding the spinner during a later
    // search.
    QObject::connect(body, &QStackedWidget::currentChanged,
                     [&] { spinnerShown = spinnerShown || body->currentWidget()->isAncestorOf(spinner); });
    const QStringList all{u"Abby"_s, u"Abe"_s, u"Cab"_s, u"Mary"_s, u"Zed"_s};
    struct Key
    {
        QString text;
        QStringList names;
        bool rowsTouched;
    };
    // "A" gives the same rows as "a", so the search ignores case and an unchanged answer emits no
    // row signal.
    const Key keys[] = {
        {u"a"_s, {u"Abby"_s, u"Abe"_s, u"Cab"_s, u"Mary"_s}, true},  // one removed
        {u"A"_s, {u"Abby"_s, u"Abe"_s, u"Cab"_s, u"Mary"_s}, false}, // the same answer
        {u"ab"_s, {u"Abby"_s, u"Abe"_s, u"Cab"_s}, true},
        {u"abe"_s, {u"Abe"_s}, true}, // changed in place, then removed
        {u""_s, all, true},           // inserted
        {u"nobody"_s, {}, true},
        {u"ab "_s, {u"Abby"_s, u"Abe"_s, u"Cab"_s}, true}, // searched trimmed
    };
    auto *search = w.find<QLineEdit>(u"customerSearch"_s);
    for (const Key &key : keys) {
        rowSignals = 0;
        // The checks right after setText run with no event processing between, so each key's rows,
        // empty label and list visibility must already be in place.
        search->setText(key.text);
        EXPECT_FALSE(screen->isLoading()) << key.text.toStdString();
        EXPECT_EQ(names(screen->model()), key.names) << key.text.toStdString();
        EXPECT_EQ(rowSignals > 0, key.rowsTouched) << key.text.toStdString();
        EXPECT_EQ(w.find<QLabel>(u"customerListEmpty"_s)->isVisible(), key.names.isEmpty());
        EXPECT_EQ(w.find<QListView>(u"customerList"_s)->isVisible(), !key.names.isEmpty());
    }

    // A row whose customer changed is repainted with the new figures, though it stays in its place.
    await(w.repo->recordPurchase(abby, 250));
    rowSignals = 0;
    search->setText(u"ab"_s);
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(names(screen->model()), (QStringList{u"Abby"_s, u"Abe"_s, u"Cab"_s}));
    EXPECT_EQ(screen->model().index(0).data(CustomerListModel::VisitsRole).toString(), u"1 visit"_s);
    // Exactly one row signal, for Abby's changed figures, and no reset or spinner over the whole
    // sequence.
    EXPECT_EQ(rowSignals, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(spinnerShown);
}

// A new answer shows from its first row with nothing selected, as a fresh list would.
TEST(CustomerList, ANewAnswerShowsFromItsStart)
{
    CustomersWindow w;
    for (int i = 0; i < 85; ++i)
        w.customer(u"C%1"_s.arg(i, 3, 10, QChar(u'0')));
    auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    auto *view = w.find<QListView>(u"customerList"_s);
    auto *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Scrolling once loads the second page, so 80 rows are shown and the view sits below its top.
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoadingMore() && screen->model().rowCount() == 80; }));
    processEvents();
    // A current row at 60 leaves a selection and a scrolled view for the next search to clear.
    view->setCurrentIndex(screen->model().index(60));
    ASSERT_GT(bar->value(), 0);

    // The same first page: the 40 further rows go, the list is back at its top.
    w.find<QLineEdit>(u"customerSearch"_s)->setText(u"C0"_s);
    processEvents();
    EXPECT_EQ(screen->model().rowCount(), 40);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(view->currentIndex().isValid());
    EXPECT_FALSE(view->selectionModel()->hasSelection());
}

// A list that could not be read says so, with Retry; it is not "No customers yet". Retry reads again.
TEST(CustomerList, AFailedReadShowsTheErrorAndRetryReadsAgain)
{
    CustomersWindow w;
    for (const QString &n : {u"Abby"_s, u"Zed"_s})
        w.customer(n);
    // Every read of the customers table now fails, so the first load ends in the error state.
    w.breakReads(u"customers"_s);
    auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    auto *error = w.find<QLabel>(u"customerListError"_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(u"Error: "_s) && error->text().contains(u"customers"_s))
        << error->text().toStdString();
    EXPECT_FALSE(w.find<QLabel>(u"customerListEmpty"_s)->isVisible());
    auto *retry = w.find<QPushButton>(u"customerListRetry"_s);
    ASSERT_TRUE(retry->isVisible());
    // The whole text shows at any width: it wraps within the page, as tall as its lines.
    for (const int width : {1100, 420}) {
        w.window->resize(width, 760);
        processEvents();
        EXPECT_GE(error->height(), error->heightForWidth(error->width())) << width;
        EXPECT_LE(error->mapTo(screen, QPoint(error->width(), 0)).x(), screen->width()) << width;
    }

    // Still unreadable: Retry asks again and says so again.
    w.press(retry);
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(error->isVisible());

    // mendReads lets reads succeed again, so the next Retry loads both customers and restores the
    // count in the subtitle.
    w.mendReads();
    w.press(retry);
    ASSERT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(names(screen->model()), (QStringList{u"Abby"_s, u"Zed"_s}));
    EXPECT_TRUE(w.find<QListView>(u"customerList"_s)->isVisible());
    EXPECT_EQ(w.find<QLabel>(u"customerListSubtitle"_s)->text(), u"Manage your customer base (2)"_s);
}

TEST(CustomerDetail, ShowsFiguresHistoryAndLines)
{
    CustomersWindow w;
    const qint64 id = await(w.repo->create(u"Asha Rao"_s, u"98765"_s));
    const qint64 tea = w.addItem(u"Tea"_s, 10).id;
    // One live bill on 7 March with two teas, and one archived bill found only by the phone
    // "98-765"; both count in the history.
    const qint64 live =
        w.addBill({.at = QDateTime(QDate(2026, 3, 7), QTime(9, 5)),
                   .lines = {{.name = u"Tea"_s, .quantity = 2, .total = 23.6, .taxPercent = 18.0, .itemId = tea}},
                   .number = 7,
                   .customerId = id});
    w.addBill({.at = QDateTime(QDate(2026, 3, 1), QTime(18, 0)),
               .lines = {{.name = u"Tea"_s, .total = 11.8, .taxPercent = 18.0, .itemId = tea},
                         {.name = u"Tip"_s, .total = 5}},
               .archived = true,
               .phone = u"98-765"_s});
    // Spend 123456.5 is shown with Indian grouping as 1,23,456.5 after the currency symbol.
    await(w.repo->recordPurchase(id, 123456.5));
    auto task = CustomerDetailScreen::open(w.window.get(), customerScreensDeps(w.container()), id);
    auto *screen = w.find<CustomerDetailScreen>(u"customerDetailScreen"_s);
    ASSERT_TRUE(pollUntil([&] { return screen->history().totalCount() == 2; }));
    processEvents();
    const QString sym = w.container().read(currencyProvider)->state();
    EXPECT_EQ(w.find<QLabel>(u"customerDetailSpend"_s)->text(), sym + u"1,23,456.5"_s);
    EXPECT_EQ(w.find<QLabel>(u"customerDetailVisits"_s)->text(), u"1"_s);
    // The customer was created today, so "since" is today's month and year in English.
    EXPECT_EQ(w.find<QLabel>(u"customerDetailSince"_s)->text(),
              QLocale(QLocale::English).toString(QDate::currentDate(), u"MMM yy"_s));
    EXPECT_EQ(w.find<QLabel>(u"customerAvatar"_s)->text(), u"AR"_s);
    EXPECT_FALSE(w.find<QLabel>(u"customerDetailEmail"_s)->isVisible());
    const QModelIndex first = screen->history().index(0);
    // The newest bill comes first, labelled by its bill number with its date and payment mode.
    EXPECT_EQ(first.data(BillHistoryModel::LabelRole).toString(), u"Bill #7"_s);
    EXPECT_EQ(first.data(BillHistoryModel::DetailRole).toString(), u"Mar 7, 2026 – 9:05 AM · Cash"_s);
    auto *top = w.find<QListView>(u"customerTopItems"_s);
    ASSERT_TRUE(pollUntil([&] { return top->model()->rowCount() == 1; }));
    // Tea sold 2 on the live bill and 1 on the archived one, for 23.60 + 11.80 = 35.40. The tip
    // has no item id and gives no row.
    EXPECT_EQ(top->model()->index(0, 0).data(Qt::ToolTipRole).toString(), u"3 sold · "_s + sym + u"35.40"_s);

    auto *bills = w.find<QListView>(u"customerBills"_s);
    bills->setFocus();
    bills->setCurrentIndex(first);
    QTest::keyClick(bills, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"billLinesDialog"_s); }));
    auto *dialog = w.find<QDialog>(u"billLinesDialog"_s);
    // The dialog title uses the bill's id (live), not its printed number 7.
    EXPECT_EQ(dialog->findChild<QLabel *>(u"billLinesTitle"_s)->text(), u"Bill #%1 · lines"_s.arg(live));
    const QString line = dialog->findChild<QListView *>(u"billLinesList"_s)->model()->index(0, 0).data().toString();
    EXPECT_EQ(line, u"Tea\nQty 2 · 18.0% tax\t"_s + sym + u"23.60"_s);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape first closes the lines dialog, then the detail page, after which the open task can
    // end.
    QTest::keyClick(w.overlay(), Qt::Key_Escape);
    await(std::move(task));
}

TEST(CustomerDetail, EachLookupFailsOnItsOwn)
{
    CustomersWindow w;
    const qint64 id = w.customer(u"Asha"_s);
    w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .customerId = id});
    // Dropping bill_items breaks only the lookups that read it: top items shows an error while the
    // bill history and the name still load.
    await(w.db->run([](Connection &c) { c.execute(u"DROP TABLE bill_items"_s); }));
    auto task = CustomerDetailScreen::open(w.window.get(), customerScreensDeps(w.container()), id);
    auto *top = w.find<QLabel>(u"customerTopItemsStatus"_s);
    ASSERT_TRUE(pollUntil([&] { return top->text().startsWith(u"Error: "_s); }));
    ASSERT_TRUE(pollUntil(
        [&] { return w.find<CustomerDetailScreen>(u"customerDetailScreen"_s)->history().totalCount() == 1; }));
    EXPECT_EQ(w.find<QLabel>(u"customerDetailName"_s)->text(), u"Asha"_s);
    w.overlay()->close();
    await(std::move(task));
}

TEST(CustomerDetail, EditShowsNewFieldsAndDeleteKeepsBillCustomerFields)
{
    CustomersWindow w;
    const qint64 id = w.customer(u"Asha"_s, u"111"_s);
    // This bill carries both the customer id and the phone, to show that deleting the customer
    // leaves both on the bill.
    const qint64 bill = w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .phone = u"111"_s, .customerId = id});
    auto list = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return list->model().rowCount() == 1; }));
    auto *view = w.find<QListView>(u"customerList"_s);
    view->setFocus();
    view->setCurrentIndex(list->model().index(0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(pollUntil(
        [&] { return w.find<QPushButton>(u"customerEdit"_s) && w.find<QPushButton>(u"customerEdit"_s)->isVisible(); }));

    w.press(w.find<QPushButton>(u"customerEdit"_s));
    ASSERT_TRUE(pollUntil([&] { return w.find<QLineEdit>(u"customerPhone"_s); }));
    w.find<QLineEdit>(u"customerPhone"_s)->setText(u"222"_s);
    w.press(w.find<QPushButton>(u"customerFormSave"_s));
    // The detail page shows the edited phone once the form's save has ended.
    ASSERT_TRUE(pollUntil([&] { return w.find<QLabel>(u"customerDetailPhone"_s)->text() == u"222"_s; }));

    w.press(w.find<QPushButton>(u"customerDelete"_s));
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"deleteCustomerDialog"_s); }));
    w.press(w.find<QPushButton>(u"deleteCustomerDialogConfirm"_s));
    ASSERT_TRUE(pollUntil([&] { return !w.overlay(); }));
    // The list reads again once the closed page has handed control back, which may take more turns
    // than the overlay's closing on a slow run: wait for that read's answer, not for a moment of no read.
    EXPECT_TRUE(pollUntil([&] { return !list->isLoading() && list->model().rowCount() == 0; }));
    // Read straight from the bills table: the deleted customer's id and phone remain on the bill.
    const Bill stored = *await(w.db->run([bill](Connection &c) { return c.bills().findById(bill); }));
    EXPECT_EQ(stored.customerId, id);
    EXPECT_EQ(stored.customerPhone, u"111"_s);
}

// The detail page opened from the list covers the window: what it says of a failure shows above it.
TEST(CustomerDetail, AFailureIsSeenOverThePage)
{
    // Each case opens the detail page from the list, makes one action fail, and checks that its
    // message is seen above the page in the given colour.
    const struct
    {
        const char *what;
        std::function<void(CustomersWindow &)> fail;
        QString said;
        QColor colour;
    } cases[] = {
        {"the bill's lines cannot be read",
         [](CustomersWindow &w) {
             w.breakReads(u"bill_items"_s);
             auto *bills = w.find<QListView>(u"customerBills"_s);
             bills->setFocus();
             bills->setCurrentIndex(bills->model()->index(0, 0));
             QTest::keyClick(bills, Qt::Key_Return);
         },
         u"Could not load bill lines"_s, MessageColors::neutral},
        {"the delete is refused",
         [](CustomersWindow &w) {
             w.breakWrites(u"customers"_s, u"DELETE"_s);
             w.press(w.find<QPushButton>(u"customerDelete"_s));
             ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"deleteCustomerDialog"_s); }));
             w.press(w.find<QPushButton>(u"deleteCustomerDialogConfirm"_s));
         },
         u"Error: "_s, MessageColors::errorText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CustomersWindow w(ScreenWindow::Messages::overScreens);
        const qint64 id = w.customer(u"Asha"_s);
        w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .customerId = id});
        auto *list = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
        ASSERT_TRUE(pollUntil([&] { return list->model().rowCount() == 1; }));
        auto *view = w.find<QListView>(u"customerList"_s);
        view->setFocus();
        view->setCurrentIndex(list->model().index(0));
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] {
            auto *detail = w.find<CustomerDetailScreen>(u"customerDetailScreen"_s);
            return detail && detail->history().totalCount() == 1 &&
                   w.find<QPushButton>(u"customerDelete"_s)->isVisible();
        }));
        // Settles the page before the failure so the message is the last thing laid out.
        processEvents();
        c.fail(w);
        ASSERT_TRUE(pollUntil([&] { return w.message().startsWith(c.said); }));
        processEvents();
        expectSeenOverThePage(w, c.colour);
        // Neither failure removes the customer.
        EXPECT_EQ(w.customers().size(), 1);
        QTest::keyClick(w.overlay(), Qt::Key_Escape);
        ASSERT_TRUE(pollUntil([&] { return !w.overlay(); }));
    }
}

// The selected bill of the purchase history (the one whose lines were opened, still selected when
// the page is opened again) reads on the selection colour in both looks: its label, its amount and
// its date line, as drawn.
TEST(CustomerDetail, TheSelectedBillReadsOnTheSelectionInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        CustomersWindow w;
        const qint64 id = w.customer(u"Asha"_s, u"111"_s);
        // Two bills give the history a second row, so the selected first row is drawn beside an
        // unselected one.
        w.addBill({.lines = {{.name = u"Tea"_s, .total = 1234.5}}, .number = 41, .customerId = id});
        w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .number = 42, .customerId = id});
        auto task = CustomerDetailScreen::open(w.window.get(), customerScreensDeps(w.container()), id);
        auto *screen = w.find<CustomerDetailScreen>(u"customerDetailScreen"_s);
        ASSERT_TRUE(pollUntil([&] { return screen->history().totalCount() == 2; }));
        auto *bills = w.find<QListView>(u"customerBills"_s);
        bills->setCurrentIndex(screen->history().index(0));
        processEvents();
        ASSERT_TRUE(bills->selectionModel()->isSelected(screen->history().index(0)));

        // The row inset by 12 and 6 pixels, so the sample areas stay inside the selection fill.
        const QRect row = bills->visualRect(screen->history().index(0)).adjusted(12, 6, -12, -6);
        const QImage drawn = bills->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const struct
        {
            const char *text;
            QRect area;
        } texts[] = {
            {"label", QRect(row.left(), row.top(), row.width() / 3, row.height() / 2)},
            {"date line", QRect(row.left(), row.center().y(), row.width() / 2, row.height() / 2)},
            {"amount",
             QRect(row.right() - row.width() / 3, row.top() + row.height() / 4, row.width() / 3, row.height() / 2)},
        };
        for (const auto &t : texts) {
            // The colour most of the area is painted in, and the ink that stands out most from it.
            QHash<QRgb, int> counts;
            for (int y = t.area.top(); y <= t.area.bottom(); ++y)
                for (int x = t.area.left(); x <= t.area.right(); ++x)
                    ++counts[drawn.pixel(x, y)];
            // The fill is the colour painted most often in the area. Every other colour is
            // measured against it, starting from 1, the ratio of a colour with itself, and the
            // best must reach 4.5, the usual minimum for normal text.
            const QColor fill(std::max_element(counts.cbegin(), counts.cend()).key());
            double best = 1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                best = std::max(best, contrastRatio(fill, QColor(it.key())));
            EXPECT_GE(best, 4.5) << t.text << " on " << fill.name().toStdString();
        }
        QTest::keyClick(w.overlay(), Qt::Key_Escape);
        await(std::move(task));
    }
}

// The detail's Delete, and the Delete of the question it asks, are red buttons whose label reads on
// their red in both looks.
TEST(CustomerDetail, TheRedDeleteReadsInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        CustomersWindow w;
        const qint64 id = w.customer(u"Asha"_s, u"111"_s);
        auto task = CustomerDetailScreen::open(w.window.get(), customerScreensDeps(w.container()), id);
        auto *remove = w.find<QPushButton>(u"customerDelete"_s);
        ASSERT_TRUE(pollUntil([&] { return remove->isVisible(); }));
        processEvents();
        const QColor page = QApplication::palette().color(QPalette::Window);
        const auto expectRed = [&](QPushButton *button) {
            // Beside the label, inside the rounded box.
            const QColor fill = button->grab().toImage().pixelColor(6, button->height() / 2);
            EXPECT_EQ(fill.name().toStdString(), MessageColors::errorText.name().toStdString())
                << button->objectName().toStdString();
            // inkContrast measures the label against its red. The page's window colour is passed
            // as well.
            EXPECT_GE(inkContrast(button, page), 4.5) << button->objectName().toStdString();
        };
        expectRed(remove);
        remove->click();
        QDialog *question = nullptr;
        ASSERT_TRUE(pollUntil([&] { return (question = w.find<QDialog>(u"deleteCustomerDialog"_s)); }));
        processEvents();
        expectRed(question->findChild<QPushButton *>(u"deleteCustomerDialogConfirm"_s));
        // Rejecting the question deletes nothing, so one customer remains.
        question->reject();
        processEvents();
        EXPECT_EQ(w.customers().size(), 1);
        QTest::keyClick(w.overlay(), Qt::Key_Escape);
        await(std::move(task));
    }
}

// A double click on a customer opens one detail page; one click on a bill there opens its lines.
TEST(CustomerDetail, ClicksOpenTheCustomerOnceAndABillsLines)
{
    CustomersWindow w;
    const qint64 id = w.customer(u"Asha"_s, u"111"_s);
    w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .customerId = id});
    auto *list = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
    ASSERT_TRUE(pollUntil([&] { return list->model().rowCount() == 1; }));
    processEvents();
    auto *view = w.find<QListView>(u"customerList"_s);
    // A full double click on the row must open exactly one detail page, not one per press.
    doubleClick(view->viewport(), view->visualRect(list->model().index(0)).center());
    ASSERT_TRUE(pollUntil([&] { return w.find<CustomerDetailScreen>(u"customerDetailScreen"_s); }));
    processEvents();
    EXPECT_EQ(w.window->findChildren<CustomerDetailScreen *>().size(), 1);

    auto *screen = w.find<CustomerDetailScreen>(u"customerDetailScreen"_s);
    ASSERT_TRUE(pollUntil([&] { return screen->history().totalCount() == 1; }));
    processEvents();
    auto *bills = w.find<QListView>(u"customerBills"_s);
    // A single click on a bill opens its lines dialog, and only one.
    QTest::mouseClick(bills->viewport(), Qt::LeftButton, {}, bills->visualRect(screen->history().index(0)).center());
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"billLinesDialog"_s); }));
    processEvents();
    EXPECT_EQ(w.window->findChildren<QDialog *>(u"billLinesDialog"_s).size(), 1);
    QTest::keyClick(w.find<QDialog>(u"billLinesDialog"_s), Qt::Key_Escape);
    QTest::keyClick(w.overlay(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return !w.overlay(); }));
}

// A screen closed while its job runs hears nothing of it: a save still ends, stored or refused, and
// says nothing; a bill's lines that cannot be read are said to be so only while the page is there.
// The worker answers in order, so a job queued after the close ends after the screen's.
TEST(CustomerScreens, AScreenClosedWhileItsJobRunsHearsNothingOfIt)
{
    // Phone "123" is stored and 21 digits are refused. Either way the form is deleted right after
    // the click, and no message may appear once the save ends.
    for (const QString &phone : {u"123"_s, QString(21, u'9')}) {
        CustomersWindow w;
        auto *form = w.put(new CustomerFormScreen(customerScreensDeps(w.container()).customers, std::nullopt));
        QTest::keyClicks(w.find<QLineEdit>(u"customerName"_s), u"Asha"_s);
        QTest::keyClicks(w.find<QLineEdit>(u"customerPhone"_s), phone);
        w.find<QPushButton>(u"customerFormSave"_s)->click();
        delete form;
        // customers() runs on the same worker after the save, so by then the save has ended,
        // stored or refused.
        EXPECT_EQ(w.customers().size(), phone.size() > 20 ? 0 : 1) << phone.toStdString();
        processEvents();
        EXPECT_TRUE(w.message().isEmpty()) << w.message().toStdString();
    }
    // Without closing, the failed lines read is said; with closing, the page is deleted before
    // that read's answer arrives.
    for (const bool closes : {false, true}) {
        CustomersWindow w;
        const qint64 id = w.customer(u"Asha"_s);
        w.addBill({.lines = {{.name = u"Tip"_s, .total = 5}}, .customerId = id});
        auto *detail = w.put(new CustomerDetailScreen(customerScreensDeps(w.container()), id));
        ASSERT_TRUE(pollUntil([&] { return detail->history().totalCount() == 1; }));
        processEvents();
        w.breakReads(u"bill_items"_s);
        auto *bills = w.find<QListView>(u"customerBills"_s);
        bills->setFocus();
        bills->setCurrentIndex(detail->history().index(0));
        QTest::keyClick(bills, Qt::Key_Return);
        if (!closes) {
            EXPECT_TRUE(pollUntil([&] { return w.message() == u"Could not load bill lines"_s; }));
            continue;
        }
        delete detail;
        // An empty job queued after the close ends only after the page's read, so the
        // processEvents that follows delivers any reply the page might still get.
        await(w.db->run([](Connection &) {}));
        processEvents();
        EXPECT_TRUE(w.message().isEmpty()) << w.message().toStdString();
    }
}
