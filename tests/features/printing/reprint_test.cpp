#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "core/database/appdatabase.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/customers/data/customerrepository.h"
#include "features/printing/domain/printerstatus.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A shop on a real database with a printer marked connected whose transport prints nothing, so
// that what a reprint stores is what is checked.
struct ReprintEnv : TestShop
{
    ReprintEnv() : TestShop({.catalogue = Catalogue::none, .standingClock = false, .fakePrinters = false})
    {
        container().overrideWith(printerStatusProvider, status);
        customers = container().read(customerRepositoryProvider);
        PrinterStatus connected;
        connected.isConnected = true;
        status->setState(connected);
        messenger.makeAppWide();
        view.show();
    }
    ~ReprintEnv() { processEvents(); }

    using TestShop::addBill;
    // A bill of 150 on 1 March, to the customer given.
    qint64 addBill(std::optional<qint64> customerId = std::nullopt, std::optional<QString> phone = std::nullopt)
    {
        return addBill({.at = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                        .total = 150.0,
                        .phone = phone,
                        .customerId = customerId});
    }
    Bill bill(qint64 id)
    {
        return *await(db->run([id](Connection &c) { return c.bills().findById(id); }));
    }
    Customer customer(qint64 id) { return *await(customers->getById(id)); }

    // Runs a reprint; the dialog, when it shows, is answered by `answer` (null: it must not show).
    void reprint(qint64 billId, const std::function<void(QWidget *dialog)> &answer)
    {
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            const std::shared_ptr<BillPrintActions> actions = container().read(billPrintActionsProvider);
            co_await actions->reprintBill(&view, billId);
            done = true;
        };
        auto task = run();
        if (answer) {
            QWidget *dialog = nullptr;
            // The dialog of this reprint: an earlier one, closed, may wait to be deleted.
            ASSERT_TRUE(pollUntil([&] {
                for (QWidget *shown : view.findChildren<QWidget *>(u"billInformationDialog"_s))
                    if (shown->isVisible())
                        dialog = shown;
                return dialog != nullptr;
            }));
            answer(dialog);
        }
        ASSERT_TRUE(pollUntil([&] { return done; }));
    }
    static std::function<void(QWidget *)> saveAndPrint(const QString &name, const QString &phone)
    {
        return [name, phone](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(u"customerNameField"_s)->setText(name);
            dialog->findChild<QLineEdit *>(u"customerPhoneField"_s)->setText(phone);
            dialog->findChild<QPushButton *>(u"savePrintButton"_s)->click();
        };
    }
    // The message shows (messages appear after the current frame, so a bounded wait).
    bool shows(const QString &text)
    {
        return pollUntil([&] { return messenger.currentMessage() == text; });
    }

    std::shared_ptr<PrinterStatusNotifier> status = std::make_shared<PrinterStatusNotifier>();
    std::shared_ptr<CustomerRepository> customers;
    QWidget view;
    AppMessenger messenger{&view};
};

} // namespace

TEST(Reprint, CustomerCorrectionsAreStoredAndCreditedOnce)
{
    ReprintEnv env;
    const qint64 asha = await(env.customers->create(u"Asha"_s, u"98450"_s));
    const qint64 ravi = await(env.customers->create(u"Ravi"_s, u"7000"_s));

    // Skip leaves the stored bill untouched.
    const qint64 plain = env.addBill();
    env.reprint(plain, [](QWidget *d) { d->findChild<QPushButton *>(u"skipButton"_s)->click(); });
    EXPECT_FALSE(env.bill(plain).isModified);
    EXPECT_TRUE(env.shows(u"Bill printed successfully!"_s)) << env.messenger.currentMessage().toStdString();

    // A phone nobody has: texts stored, no customer, nobody credited.
    env.reprint(plain, ReprintEnv::saveAndPrint(u"  Walk-in  "_s, u" 555 "_s));
    Bill stored = env.bill(plain);
    EXPECT_TRUE(stored.isModified);
    EXPECT_EQ(stored.customerName, u"Walk-in"_s);
    EXPECT_EQ(stored.customerPhone, u"555"_s);
    EXPECT_FALSE(stored.customerId);

    // Asha's bill saved again unchanged: not counted twice. Given to Ravi: Ravi is credited.
    const qint64 hers = env.addBill(asha, u"98450"_s);
    env.reprint(hers, ReprintEnv::saveAndPrint(u"Asha"_s, u"98450"_s));
    EXPECT_EQ(env.customer(asha).visitCount, 0);
    env.reprint(hers, ReprintEnv::saveAndPrint(u"Ravi"_s, u"7000"_s));
    EXPECT_EQ(env.bill(hers).customerId, ravi);
    EXPECT_EQ(env.customer(ravi).visitCount, 1);
    EXPECT_DOUBLE_EQ(env.customer(ravi).totalSpend, 150.0);

    // An archived bill is never changed, so it is never credited.
    const qint64 archived =
        env.addBill({.at = QDateTime(QDate(2025, 1, 1), QTime(9, 0)), .total = 80.0, .archived = true});
    env.reprint(archived, ReprintEnv::saveAndPrint(u"Ravi"_s, u"7000"_s));
    EXPECT_EQ(env.customer(ravi).visitCount, 1);
}

TEST(Reprint, WithoutModificationNoPrinterOrBills)
{
    ReprintEnv env;
    auto profiles = env.container().read(shopProfileProvider);
    await(profiles->whenLoaded());
    ShopProfile profile = profiles->state();
    profile.allowBillModification = false;
    await(profiles->saveProfile(profile));
    const qint64 id = env.addBill();
    env.reprint(id, nullptr);
    EXPECT_TRUE(env.shows(u"Bill printed successfully!"_s)) << env.messenger.currentMessage().toStdString();

    env.reprint(id + 100, nullptr);
    EXPECT_TRUE(env.shows(u"Bill not found"_s)) << env.messenger.currentMessage().toStdString();

    env.status->setState(PrinterStatus{});
    env.reprint(id, nullptr);
    EXPECT_TRUE(env.shows(u"No printer connected. Please connect a printer first."_s))
        << env.messenger.currentMessage().toStdString();
    await(env.container().read(billPrintActionsProvider)->openCashDrawer(&env.view));
    EXPECT_TRUE(env.shows(u"No printer connected. Connect a printer to open the drawer."_s))
        << env.messenger.currentMessage().toStdString();

    ReprintEnv empty;
    await(empty.container().read(billPrintActionsProvider)->printLastBill(&empty.view));
    EXPECT_TRUE(empty.shows(u"No bills to print yet."_s)) << empty.messenger.currentMessage().toStdString();
}

// A reprint that meets a damaged file (here looking up the customer's phone) says so in the shop's
// words, not in SQLite's.
TEST(Reprint, ADamagedFileIsSaidInTheShopsWords)
{
    ReprintEnv env;
    const qint64 id = env.addBill();
    ASSERT_TRUE(env.reopenDamaged(u"customers"_s, DamagedPart::pageHeader));
    env.reprint(id, ReprintEnv::saveAndPrint(u"Asha"_s, u"98450"_s));
    EXPECT_TRUE(env.shows(u"Print failed: The database is damaged."_s)) << env.messenger.currentMessage().toStdString();
}
