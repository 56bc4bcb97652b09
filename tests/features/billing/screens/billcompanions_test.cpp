/*
 * Tests the register's companion widgets against a RegisterWorld fixture: the customer picker
 * sheet, the checkout customer dropdown, the customer bar chip, the table selector, the table
 * management screen and the send-KOT button. Each test drives a widget with simulated keys, clicks
 * or touches, then reads the outcome from the container's providers (selected customer, selected
 * table id, dining tables) or from stored preferences. Flows that run as QCoro tasks are kept in a
 * local task and finished with pollUntil, waiting until the task is ready or loading has stopped.
 * The colour tests grab the window's pixels and check the chip's drawn text and fill against a
 * contrast ratio.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkout/checkoutcustomerselector.h"
#include "features/billing/presentation/customers/billingcustomerbar.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/tables/billingtableviews.h"
#include "features/billing/presentation/tables/sendkotbutton.h"
#include "features/billing/presentation/tables/tablemanagementscreen.h"
#include "features/customers/presentation/customerformhook.h"
#include "appliedlook.h"
#include "inkcontrast.h"
#include "registerworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Starts the picker into the caller's task so the coroutine outlives this helper while the test
// drives the sheet. It then takes a shown sheet among the window's children and waits for its
// first load to finish. Filtering on visibility means a sheet left hidden by an earlier open in
// the same test is not returned.
BillingCustomerPickerSheet *openPicker(RegisterWorld &w, QCoro::Task<> &running)
{
    // Assigning replaces whatever picker task the caller held, so each open needs the previous one
    // to have finished first.
    running = showBillingCustomerPicker(billingCustomerDeps(w.container()), w.entry);
    BillingCustomerPickerSheet *sheet = nullptr;
    for (auto *s : w.window->findChildren<BillingCustomerPickerSheet *>())
        if (s->isVisible())
            sheet = s;
    pollUntil([&] { return !sheet->isLoading(); });
    return sheet;
}

// Keeps the customers' order, so a list expectation checks the sort as well as the membership.
QStringList names(const QList<Customer> &customers)
{
    QStringList out;
    for (const Customer &c : customers)
        out << c.name;
    return out;
}

// The customer chip as the window draws it: the colour most of it is painted in, the text colour
// its style resolves to, and how far the drawn pixel closest to that colour is from it, per channel.
struct DrawnChip
{
    QColor fill;
    QColor text;
    // Starts at the largest possible channel distance so any pixel lowers it. It stays 255 only if
    // nothing was grabbed.
    int nearest = 255;
};

// Grabs the chip's rectangle from the whole window instead of rendering the chip alone, so a
// translucent fill is measured over what really lies under it. Converting to RGB32 drops alpha, so
// the counts are keyed on opaque colours.
DrawnChip drawnChip(RegisterWorld &w, QPushButton *chip)
{
    DrawnChip drawn;
    drawn.text = chip->palette().color(QPalette::ButtonText);
    const QImage image = w.window->grab(QRect(chip->mapTo(w.window.get(), QPoint()), chip->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor at = image.pixelColor(x, y);
            ++counts[at.rgb()];
            // Distance here is the largest of the three channel differences. For example, pixel
            // (10,200,30) against text (0,210,30) is 10 away, which passes the 16 allowed by
            // expectReadable.
            drawn.nearest = std::min(drawn.nearest, std::max({std::abs(at.red() - drawn.text.red()),
                                                              std::abs(at.green() - drawn.text.green()),
                                                              std::abs(at.blue() - drawn.text.blue())}));
        }
    // Dereferencing a QHash iterator yields its value, so max_element picks the colour with the
    // highest count. On a tie, whichever one the hash reaches first wins.
    drawn.fill = QColor(std::max_element(counts.cbegin(), counts.cend()).key());
    return drawn;
}

// The chip draws in its text colour (a pixel within 16 of it per channel), and that reads on its fill.
void expectReadable(const DrawnChip &drawn)
{
    EXPECT_LE(drawn.nearest, 16) << drawn.text.name().toStdString();
    // 4.5 is the WCAG AA contrast level for normal text.
    EXPECT_GE(contrastRatio(drawn.text, drawn.fill), 4.5)
        << drawn.text.name().toStdString() << " on " << drawn.fill.name().toStdString();
}

// A customer form that saves one customer and closes with "saved".
struct SavingFormPages : CustomerFormPages
{
    // Must be set before the form is requested, because the deferred callback adds the customer
    // through it.
    RegisterWorld *world = nullptr;
    QWidget *newCustomerForm() override
    {
        auto *page = new QWidget;
        // A zero-delay shot runs after the caller has received and shown the page. Using page as
        // the context object drops the callback if the page is destroyed first.
        QTimer::singleShot(0, page, [this, page] {
            world->addCustomer(u"Zoya"_s, u"99999 00000"_s);
            AppRouter::of(page)->closePage(page, true);
        });
        return page;
    }
};
} // namespace

TEST(CustomerPickerTests, SearchSelectClearAndClose)
{
    RegisterWorld w;
    w.addCustomer(u"Asha"_s, u"98450 11111"_s);
    const Customer ravi = w.addCustomer(u"Ravi"_s, u"98450 22222"_s);
    // A name of a single space sorts before letters, so it comes first in the list. Its row shows
    // the name, a newline, then the phone.
    w.addCustomer(u" "_s, u"70000 98000"_s);

    QCoro::Task<> running;
    auto *sheet = openPicker(w, running);
    // 0.55 is the sheet's opening height fraction.
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.55);
    EXPECT_EQ(names(sheet->customers()), (QStringList{u" "_s, u"Asha"_s, u"Ravi"_s}));
    auto *model = sheet->findChild<QListView *>(u"customerPickerList"_s)->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), u" \n70000 98000"_s);

    // Typed fast: each key is answered from the customers in memory at once, for the text then in
    // the field, so the list fills once per key and never waits for the database.
    auto *search = sheet->findChild<QLineEdit *>(u"customerPickerSearch"_s);
    // Counts model resets, one per filled list.
    int fills = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++fills; });
    // Three keystrokes. With the following "8" they make four resets. "98" is in all three phones,
    // so every customer still matches.
    QTest::keyClicks(search, u"  9"_s);
    EXPECT_FALSE(sheet->isLoading());
    QTest::keyClicks(search, u"8"_s);
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_EQ(names(sheet->customers()), (QStringList{u" "_s, u"Asha"_s, u"Ravi"_s}));
    EXPECT_EQ(fills, 4);
    search->clear();
    // Only Ravi's "98450 22222" contains "22". From here the test no longer assumes an immediate
    // answer and polls until loading stops.
    QTest::keyClicks(search, u"22"_s);
    ASSERT_TRUE(pollUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(names(sheet->customers()), (QStringList{u"Ravi"_s}));

    // The fraction is clamped into [0.35, 0.9]: 0.2 becomes 0.35 and 1.0 becomes 0.9.
    sheet->setHeightFraction(0.2);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.35);
    sheet->setHeightFraction(1.0);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.9);

    auto *list = sheet->findChild<QListView *>(u"customerPickerList"_s);
    // After the "22" filter, row 0 is Ravi.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The picker task finishes only once the sheet has closed.
    ASSERT_TRUE(pollUntil([&] { return running.isReady(); }));
    EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), ravi);

    // Close button: nothing changes; Clear: detached.
    auto *again = openPicker(w, running);
    // Shown because a customer is attached from the previous pick.
    EXPECT_TRUE(again->findChild<QWidget *>(u"customerPickerSelected"_s)->isVisible());
    again->findChild<QToolButton *>(u"customerPickerClose"_s)->click();
    ASSERT_TRUE(pollUntil([&] { return running.isReady(); }));
    EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), ravi);
    auto *third = openPicker(w, running);
    third->findChild<QPushButton *>(u"customerPickerClear"_s)->click();
    ASSERT_TRUE(pollUntil([&] { return running.isReady(); }));
    EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);
}

// A row picks its customer and closes the sheet with one click or one tap of a touch screen, as
// with Enter on the current row or a double click.
TEST(CustomerPickerTests, OneClickOrTapOnARowAttachesItsCustomerAndCloses)
{
    enum class Gesture { click, tap, enter, doubleClick };
    // Static, so a single touch device is created and then reused by every loop iteration.
    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    for (const Gesture gesture : {Gesture::click, Gesture::tap, Gesture::enter, Gesture::doubleClick}) {
        // Names the gesture by its enum value in failure output.
        SCOPED_TRACE(int(gesture));
        RegisterWorld w;
        w.addCustomer(u"Asha"_s, u"98450 11111"_s);
        const Customer ravi = w.addCustomer(u"Ravi"_s, u"98450 22222"_s);
        w.addCustomer(u"Zoya"_s, u"98450 33333"_s);
        QCoro::Task<> running;
        auto *sheet = openPicker(w, running);
        auto *list = sheet->findChild<QListView *>(u"customerPickerList"_s);
        // Row 1 is Ravi, between Asha and Zoya in sorted order.
        const QModelIndex row = list->model()->index(1, 0);
        QWindow *window = w.window->windowHandle();
        // Window coordinates, because the mouse and touch events below are sent to the QWindow,
        // not to the list.
        const QPoint at = list->viewport()->mapTo(w.window.get(), list->visualRect(row).center());
        switch (gesture) {
        case Gesture::click:
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            break;
        case Gesture::tap:
            // Far from the row first: Qt times a touch on another clock than the test's clicks, and
            // a tap where the last click was could count as its double click.
            QTest::mouseClick(
                window, Qt::LeftButton, {},
                sheet->findChild<QLabel *>(u"customerPickerTitle"_s)->mapTo(w.window.get(), QPoint(2, 2)));
            QTest::touchEvent(window, touchScreen).press(0, at, window);
            QTest::touchEvent(window, touchScreen).release(0, at, window);
            break;
        case Gesture::enter:
            list->setCurrentIndex(row);
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case Gesture::doubleClick:
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
            break;
        }
        ASSERT_TRUE(pollUntil([&] { return running.isReady(); }));
        EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), ravi);
        // Every picker sheet must be hidden, not only the one just used.
        for (auto *s : w.window->findChildren<BillingCustomerPickerSheet *>())
            EXPECT_FALSE(s->isVisible());
    }
}

TEST(CustomerPickerTests, AddNewThroughTheFormHook)
{
    // Without saving, the default form is used and left through its back button, adding nobody.
    // With saving, SavingFormPages adds Zoya and closes.
    for (const bool saving : {false, true}) {
        RegisterWorld w;
        w.addCustomer(u"Asha"_s, u"1"_s);
        if (saving) {
            auto pages = std::make_shared<SavingFormPages>();
            pages->world = &w;
            // Installed before openPicker builds the deps, so the sheet uses this override.
            w.container().overrideWith(customerFormPagesProvider, std::static_pointer_cast<CustomerFormPages>(pages));
        }
        QCoro::Task<> running;
        auto *sheet = openPicker(w, running);
        QCoro::Task<> adding = sheet->addNew();
        if (!saving) {
            ASSERT_TRUE(pollUntil([&] { return w.window->findChild<QPushButton *>(u"customerFormBack"_s); }));
            w.window->findChild<QPushButton *>(u"customerFormBack"_s)->click();
        }
        ASSERT_TRUE(pollUntil([&] { return adding.isReady() && !sheet->isLoading(); }));
        // The sheet reloads after the form closes: Asha alone, or Asha and Zoya.
        EXPECT_EQ(sheet->customers().size(), saving ? 2 : 1);
        EXPECT_TRUE(sheet->isVisible());
        // The new customer is not attached by itself.
        EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);
        // Adding leaves the sheet open, so it is closed here explicitly.
        sheet->closeSheet();
    }
}

TEST(CustomerPickerTests, SelectorOffersWalkInAndTheAttachedCustomerOutsideTheFirstHundred)
{
    RegisterWorld w;
    // Zero-padding to three digits makes names sort numerically (C000 … C100). "Zed" then sorts
    // after all 101 and falls outside the first hundred.
    for (int i = 0; i < 101; ++i)
        w.addCustomer(u"C%1"_s.arg(i, 3, 10, QChar(u'0')), u"555%1"_s.arg(i));
    const Customer last = w.addCustomer(u"Zed"_s, u"12345"_s);
    w.container().read(selectedBillingCustomerProvider)->setState(last);
    std::vector<std::optional<Customer>> reported;
    BillingCheckoutCustomerSelector selector(billingCustomerDeps(w.container()),
                                             [&](const std::optional<Customer> &c) { reported.push_back(c); });
    // Loading is asynchronous, so it is still in progress right after construction.
    EXPECT_TRUE(selector.isLoading());
    ASSERT_TRUE(pollUntil([&] { return !selector.isLoading(); }));
    QComboBox *combo = selector.dropdown();
    // Walk-in, the attached Zed, then C000–C099: 102 entries.
    ASSERT_EQ(combo->count(), 1 + 1 + 100);
    EXPECT_EQ(combo->itemText(0), u"Walk-in (no contact)"_s);
    EXPECT_EQ(combo->itemText(1), u"Zed · 12345"_s);
    EXPECT_EQ(combo->currentIndex(), 1);

    // Item data holds the customer's id. Entry 2 is the first of the hundred, C000.
    selector.onDropdownChanged(combo->itemData(2).toLongLong());
    EXPECT_EQ(reported.back()->name, u"C000"_s);
    // nullopt is the walk-in choice. It detaches the customer and leaves the combo with no current
    // item, showing the placeholder.
    selector.onDropdownChanged(std::nullopt);
    EXPECT_EQ(reported.back(), std::nullopt);
    EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), u"Select contact"_s);
}

TEST(CustomerBarTests, HiddenWithTheModuleOffAndDetachesWithoutOpening)
{
    {
        // Customer module off: the combined controls hide entirely.
        RegisterWorld w({{CustomerModuleKeys::enabled, false}});
        BillingTableAndCustomerControls controls(billingTableControlsDeps(w.container()), true, true, w.page());
        EXPECT_FALSE(controls.isVisible());
    }
    RegisterWorld w;
    BillingCustomerBar bar(w.customerBarDeps(), false, false, w.page());
    auto *chip = bar.findChild<QPushButton *>(u"customerBarChip"_s);
    EXPECT_TRUE(chip->text().contains(u"Select contact"_s));
    const Customer asha = w.addCustomer(u"Asha"_s, u"1"_s);
    w.container().read(selectedBillingCustomerProvider)->setState(asha);
    EXPECT_TRUE(chip->text().contains(u"Asha"_s));
    bar.findChild<QToolButton *>(u"customerBarDetach"_s)->click();
    EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);
    // Detaching clears the selection without opening a picker sheet.
    EXPECT_EQ(w.window->findChild<BillingCustomerPickerSheet *>(), nullptr);
    EXPECT_LE(bar.maximumWidth(), 220);
}

// With a customer on the bill the chip shows the name on the accent's tint: the text colour its style
// resolves to is what it draws, and it reads on the fill drawn under it, in both looks.
TEST(CustomerBarTests, TheAttachedNameReadsOnItsTintInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Applies the look for this scope. The world's preference and the loaded theme provider
        // must agree with it before the bar is built.
        AppliedLook look(dark);
        RegisterWorld w({{ThemeModeKeys::isDarkMode.name, dark}});
        await(w.container().read(themeModeProvider)->whenLoaded());
        // Added to the page layout so the bar is laid out and appears in the window grab.
        auto *bar = new BillingCustomerBar(w.customerBarDeps(), false, false, w.page());
        w.page()->layout()->addWidget(bar);
        w.container().read(selectedBillingCustomerProvider)->setState(w.addCustomer(u"Asha Rao"_s, u"1"_s));
        // Lets the selection change repaint the chip before pixels are read.
        processEvents();
        auto *chip = bar->findChild<QPushButton *>(u"customerBarChip"_s);
        ASSERT_TRUE(chip->isVisible());
        ASSERT_TRUE(chip->text().contains(u"Asha Rao"_s));

        expectReadable(drawnChip(w, chip));
    }
}

// "Select contact" reads on its neutral fill in both looks (the application's white on the dark
// look's light accent does not), and the attached customer's name on the look's own tint of the
// accent, which shows on the bar: in the dark look its accent at 22 % over what lies under the bar.
TEST(CustomerBarTests, BothStatesReadOnTheirFillsAndTheDarkTintIsTheDarkLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        RegisterWorld w({{ThemeModeKeys::isDarkMode.name, dark}});
        await(w.container().read(themeModeProvider)->whenLoaded());
        auto *bar = new BillingCustomerBar(w.customerBarDeps(), false, false, w.page());
        w.page()->layout()->addWidget(bar);
        processEvents();
        auto *chip = bar->findChild<QPushButton *>(u"customerBarChip"_s);
        ASSERT_TRUE(chip->text().contains(u"Select contact"_s));
        expectReadable(drawnChip(w, chip));

        w.container().read(selectedBillingCustomerProvider)->setState(w.addCustomer(u"Asha Rao"_s, u"1"_s));
        processEvents();
        ASSERT_TRUE(chip->text().contains(u"Asha Rao"_s));
        const DrawnChip attached = drawnChip(w, chip);
        // What lies under the bar: the page beside it.
        const QImage page = w.window->grab().toImage();
        // Sampled 20 px right of the bar at half its height, taken to be the page background
        // beside it.
        const QColor under = page.pixelColor(bar->mapTo(w.window.get(), QPoint(bar->width() + 20, bar->height() / 2)));
        const QColor tint = AppTheme::primaryTint(dark);
        // Alpha blending of the tint over the base, rounded. Example: alpha 0.22, ink 200, base 30
        // gives 0.22·200 + 0.78·30 = 67.4, which rounds to 67.
        const auto over = [&](int ink, int base) { return qRound(tint.alphaF() * ink + (1 - tint.alphaF()) * base); };
        const QColor expected(over(tint.red(), under.red()), over(tint.green(), under.green()),
                              over(tint.blue(), under.blue()));
        // Each drawn channel may differ from the blend by at most 3.
        EXPECT_LE(std::max({std::abs(attached.fill.red() - expected.red()),
                            std::abs(attached.fill.green() - expected.green()),
                            std::abs(attached.fill.blue() - expected.blue())}),
                  3)
            << attached.fill.name().toStdString() << " for " << expected.name().toStdString();
        expectReadable(attached);
    }
}

TEST(TableViewsTests, SelectorMenuDrivesTheStoredSelectionAndOccupancy)
{
    for (const bool autoStatus : {true, false}) {
        // Runs once with automatic occupancy on and once off. Only the table's occupied flag and
        // its label depend on it.
        RegisterWorld w({{DiningTableKeys::managementEnabled, true}, {DiningTableKeys::autoStatus, autoStatus}});
        auto tables = w.container().read(diningTablesProvider);
        await(tables->whenLoaded());
        await(w.container().read(tableManagementEnabledProvider)->whenLoaded());
        await(w.container().read(tableAutoStatusProvider)->whenLoaded());
        BillingTableSelector selector(billingTableDeps(w.container()), true, true, w.page());
        auto *button = selector.findChild<QToolButton *>(u"tableSelectorButton"_s);
        EXPECT_TRUE(button->text().startsWith(u"Select table"_s));

        auto choose = [&](const QString &action) {
            // The menu's actions are looked up after aboutToShow, which is emitted here by hand
            // because the menu is never actually shown.
            emit selector.menu()->aboutToShow();
            selector.menu()->findChild<QAction *>(action)->trigger();
            // Several passes let the chained asynchronous updates of the selection and tables
            // settle.
            for (int i = 0; i < 10; ++i)
                processEvents();
        };
        choose(u"tableMenu_t1"_s);
        choose(u"tableMenu_t2"_s);
        EXPECT_EQ(w.plugins().preferences.value(DiningTableKeys::selectedTableId).toString(), u"t2"_s);
        // With auto status, picking t2 marks it busy and leaves t1 free. Without it, neither flag
        // changes.
        EXPECT_FALSE(tables->state()[0].occupied);
        EXPECT_EQ(tables->state()[1].occupied, autoStatus);
        EXPECT_EQ(button->text().startsWith(u"Table 2 · Busy"_s), autoStatus);

        // The mark entry flips only the selected table's flag.
        choose(u"tableMenuMark"_s);
        EXPECT_EQ(tables->state()[1].occupied, !autoStatus);
        EXPECT_EQ(w.container().read(selectedBillingTableIdProvider)->state(), u"t2"_s);

        choose(u"tableMenuNone"_s);
        // Choosing none removes the key rather than storing an empty id.
        EXPECT_FALSE(w.plugins().preferences.contains(DiningTableKeys::selectedTableId));
        EXPECT_TRUE(button->text().startsWith(u"Select table"_s));

        choose(u"tableMenuManage"_s);
        EXPECT_EQ(w.router->location(), u"/table-management"_s);
    }
}

TEST(TableViewsTests, LabelsAndVisibility)
{
    EXPECT_EQ(BillingTableSelector::tableLabel(std::nullopt), u"Select table"_s);
    EXPECT_EQ(BillingTableSelector::tableLabel(DiningTable{u"t1"_s, u"Patio"_s, false}), u"Patio"_s);
    EXPECT_EQ(BillingTableSelector::tableLabel(DiningTable{u"t1"_s, u"Patio"_s, true}), u"Patio · Busy"_s);

    // Both modules off hides the controls. Turning tables on shows them, but the customer bar
    // stays hidden.
    RegisterWorld w({{DiningTableKeys::managementEnabled, false}, {CustomerModuleKeys::enabled, false}});
    await(w.container().read(tableManagementEnabledProvider)->whenLoaded());
    BillingTableAndCustomerControls controls(billingTableControlsDeps(w.container()), false, false, w.page());
    EXPECT_FALSE(controls.isVisible());
    await(w.container().read(tableManagementEnabledProvider)->setEnabled(true));
    EXPECT_TRUE(controls.isVisible());
    EXPECT_FALSE(controls.customerBar()->isVisible());

    // No tables: "Add tables" opens the management page.
    await(w.container().read(diningTablesProvider)->whenLoaded());
    // A copy: each removal replaces the list the loop would otherwise be walking.
    const QList<DiningTable> existing = w.container().read(diningTablesProvider)->state();
    for (const DiningTable &t : existing)
        await(w.container().read(diningTablesProvider)->removeTable(t.id));
    // With every table removed, the empty state offers "Add tables".
    auto *add = controls.findChild<QPushButton *>(u"addTablesButton"_s);
    ASSERT_TRUE(add->isVisible());
    add->click();
    EXPECT_EQ(w.router->location(), u"/table-management"_s);
}

TEST(TableManagementTests, AddRenameDeleteAndTheOffPage)
{
    RegisterWorld w({{DiningTableKeys::managementEnabled, true}});
    auto tables = w.container().read(diningTablesProvider);
    await(tables->whenLoaded());
    await(w.container().read(tableManagementEnabledProvider)->whenLoaded());
    TableManagementScreen screen(billingTableDeps(w.container()));
    // Shown so the visibility checks on fields and widgets hold.
    screen.show();

    auto answer = [&](const QString &typed, Qt::Key key) {
        QLineEdit *field = nullptr;
        // Takes the last shown name field, since dialogs from earlier steps can leave hidden
        // fields behind. selectAll makes the typing replace any prefilled name.
        ASSERT_TRUE(pollUntil([&] {
            for (QLineEdit *f : screen.findChildren<QLineEdit *>(u"tableNameField"_s))
                if (f->isVisible())
                    field = f;
            return field != nullptr;
        }));
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, key);
        processEvents();
    };
    QCoro::Task<> adding = screen.showAddDialog();
    // Surrounding spaces are trimmed, so "Patio" is stored. The count goes from six tables to
    // seven.
    answer(u"  Patio  "_s, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return adding.isReady(); }));
    ASSERT_EQ(tables->state().size(), 7);
    EXPECT_EQ(tables->state().last().name, u"Patio"_s);
    EXPECT_TRUE(tables->state().last().id.startsWith(u't'));

    QCoro::Task<> cancelled = screen.showAddDialog();
    // Escape cancels, so "Bar" is not added.
    answer(u"Bar"_s, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return cancelled.isReady(); }));
    EXPECT_EQ(tables->state().size(), 7);

    QCoro::Task<> renaming = screen.showRenameDialog(tables->state().first());
    answer(u"Window"_s, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return renaming.isReady(); }));
    EXPECT_EQ(tables->state().first().name, u"Window"_s);

    auto *list = screen.findChild<QListView *>(u"tablesList"_s);
    list->setCurrentIndex(list->model()->index(1, 0));
    // Deletes t2, so the next table, t3, moves up to row 1. The stored list no longer contains
    // t2's quoted id.
    QTest::keyClick(list, Qt::Key_Delete);
    processEvents();
    EXPECT_EQ(tables->state().size(), 6);
    EXPECT_EQ(tables->state()[1].id, u"t3"_s);
    const QString stored = w.plugins().preferences.value(DiningTableKeys::tables).toString();
    EXPECT_FALSE(stored.contains(u"\"t2\""_s));

    // The row's check box is the occupied switch.
    auto *model = qobject_cast<QStandardItemModel *>(list->model());
    // Checking the row's box sets that table occupied.
    model->item(0)->setCheckState(Qt::Checked);
    processEvents();
    EXPECT_TRUE(tables->state()[0].occupied);

    await(w.container().read(tableManagementEnabledProvider)->setEnabled(false));
    // Disabling management swaps the screen to its off page.
    EXPECT_TRUE(screen.findChild<QWidget *>(u"tableManagementOff"_s)->isVisible());
}

TEST(SendKotTests, ThreeMessages)
{
    struct Case
    {
        std::optional<QString> table;
        bool fails;
        QString message;
    };
    const Case cases[] = {
        {std::nullopt, false, u"KOT sent to kitchen printer"_s},
        {u"t3"_s, false, u"KOT sent — Table 3"_s},
        {u"t3"_s, true, u"KOT failed: kitchen printer offline"_s},
    };
    for (const Case &c : cases) {
        // The "kot_enabled" preference turns on sending; management is on so a table can be named
        // on the ticket.
        RegisterWorld w({{DiningTableKeys::managementEnabled, true}, {u"kot_enabled"_s, true}});
        await(w.container().read(diningTablesProvider)->whenLoaded());
        await(w.container().read(tableManagementEnabledProvider)->whenLoaded());
        if (c.table)
            await(w.container().read(selectedBillingTableIdProvider)->select(c.table));
        w.kot->fail = c.fails;
        w.add(u"IND001"_s, 2);
        const RegisterDeps deps = registerDeps(w.container());
        SendKotButton kot(deps.bill, deps.look, deps.sale, w.page());
        await(kot.send());
        processEvents();
        EXPECT_EQ(w.message(), c.message);
        if (!c.fails) {
            ASSERT_EQ(w.kot->tickets.size(), 1u);
            EXPECT_EQ(w.kot->tickets[0].tableName, c.table ? std::optional(u"Table 3"_s) : std::nullopt);
        }
        // Sending leaves the bill's lines in place, whether the send succeeds or fails.
        EXPECT_EQ(w.bill->state().totalQuantity(), 2);
    }
}
