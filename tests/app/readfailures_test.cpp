#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "app/screendeps.h"
#include "core/state/currency.h"
#include "features/billing/presentation/customers/billingcustomerwiring.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "otherprogram.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

// A list the shop's file cannot give says why after its own prefix in the sentence the forms use
// for the same cause: the customer list's reload and its next page, the estimates list, the
// register's customer picker, and the register's item grid, opened and searched.
TEST(ReadFailures, AListSaysWhyInTheShopsSentence)
{
    struct View
    {
        const char *name;
        QString table; // the table its read needs
        QString prefix;
        // Opens the view; `fail` runs where its read is to fail (before it opens, or once its first
        // page shows). What it said, each time it said it.
        std::function<QStringList(ScreenWindow &, const std::function<void()> &fail)> open;
    };
    const View views[] = {
        {"the customer list", u"customers"_s, u"Error: "_s,
         [](ScreenWindow &w, const std::function<void()> &fail) {
             fail();
             auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
             EXPECT_TRUE(pollUntil([&] { return !screen->isLoading(); }));
             auto *error = w.find<QLabel>(u"customerListError"_s);
             return QStringList{error->isVisible() ? error->text() : QString()};
         }},
        {"the customer list's next page", u"customers"_s, u"Could not load more: "_s,
         [](ScreenWindow &w, const std::function<void()> &fail) {
             for (int i = 0; i < 45; ++i)
                 w.addCustomer(u"C%1"_s.arg(i, 2, 10, QChar(u'0')), u"98765 432%1"_s.arg(i, 2, 10, QChar(u'0')));
             auto *screen = w.put(new CustomerListScreen(customerScreensDeps(w.container())));
             QScrollBar *bar = w.find<QListView>(u"customerList"_s)->verticalScrollBar();
             EXPECT_TRUE(pollUntil([&] { return !screen->isLoading() && bar->maximum() > 0; }));
             fail();
             // The pages come from an index of the customers kept in memory once read: the next
             // one reaches the file when the index is read anew, as after a restore.
             w.container().invalidate(customerSearchProvider);
             bar->setValue(bar->maximum());
             EXPECT_TRUE(pollUntil([&] { return !screen->isLoadingMore() && !w.message().isEmpty(); }));
             return QStringList{w.message()};
         }},
        {"the estimates list", u"quotations"_s, u"Error: "_s,
         [](ScreenWindow &w, const std::function<void()> &fail) {
             // An estimate to read: the list of none is read from the index of their dates alone.
             auto estimates = w.container().read(quotationRepositoryProvider);
             await(estimates->insertQuotation(u"Party"_s, std::nullopt, std::nullopt, std::nullopt, 40, 0, 0, {}));
             fail();
             w.put(new QuotationsListScreen(quotationsListScreenDeps(w.container())));
             auto *error = w.find<QLabel>(u"estimatesError"_s);
             EXPECT_TRUE(pollUntil([&] { return error->isVisible(); }));
             return QStringList{error->text()};
         }},
        {"the register's customer picker", u"customers"_s, QString(),
         [](ScreenWindow &w, const std::function<void()> &fail) {
             fail();
             auto *register_ = w.put(new QWidget);
             QCoro::Task<> picking = showBillingCustomerPicker(billingCustomerDeps(w.container()), register_);
             auto *sheet = w.find<BillingCustomerPickerSheet>(u"customerPickerSheet"_s);
             EXPECT_TRUE(pollUntil([&] { return sheet && !sheet->isLoading(); }));
             const QString said = w.find<QLabel>(u"customerPickerMessage"_s)->text();
             sheet->findChild<QToolButton *>(u"customerPickerClose"_s)->click();
             EXPECT_TRUE(pollUntil([&] { return picking.isReady(); }));
             return QStringList{said};
         }},
        {"the register's item grid", u"items"_s, u"Error: "_s,
         [](ScreenWindow &w, const std::function<void()> &fail) {
             fail();
             const RegisterDeps deps = registerDeps(w.container());
             auto *grid = w.put(new ItemGrid(deps.bill, deps.look, deps.catalogue));
             auto *error = w.find<QLabel>(u"itemGridError"_s);
             auto catalogue = w.container().read(catalogueSearchProvider);
             EXPECT_TRUE(
                 pollUntil([&] { return error->isVisible() && catalogue->wholeReads() > 0 && !catalogue->isBusy(); }));
             QStringList said{error->text()};
             // A search stands on the catalogue's index, whose read failed as well.
             QTest::keyClicks(w.find<QLineEdit>(u"itemGridSearch"_s), u"co"_s);
             EXPECT_TRUE(pollUntil([&] { return !catalogue->isBusy(); }));
             processEvents();
             said << (error->isVisible() ? error->text() : QString());
             // The grid holds the parts of `deps` it was given.
             delete grid;
             return said;
         }},
    };
    struct Cause
    {
        const char *name;
        std::function<void(ScreenWindow &, OtherProgram &, const QString &table)> fail;
        QString sentence;
    };
    const Cause causes[] = {
        {"another program's lock",
         [](ScreenWindow &w, OtherProgram &other, const QString &) {
             ASSERT_TRUE(other.lock(w.dataDir() + u"/shop.sqlite"_s, "BEGIN EXCLUSIVE;"));
         },
         u"The shop's database is in use by another program (for example a second Zembira on the same data "
         "folder)."_s},
        {"a damaged file",
         [](ScreenWindow &w, OtherProgram &, const QString &table) {
             ASSERT_TRUE(w.reopenDamaged(table, DamagedPart::pageHeader));
         },
         u"The database is damaged."_s},
    };
    for (const View &view : views) {
        for (const Cause &cause : causes) {
            SCOPED_TRACE(std::string(view.name) + ", " + cause.name);
            ScreenWindow w;
            await(w.container().read(currencyProvider)->whenLoaded());
            OtherProgram other;
            const QStringList said = view.open(w, [&] { cause.fail(w, other, view.table); });
            ASSERT_FALSE(said.isEmpty());
            for (const QString &text : said)
                EXPECT_EQ(text.toStdString(), QString(view.prefix + cause.sentence).toStdString());
        }
    }
}
