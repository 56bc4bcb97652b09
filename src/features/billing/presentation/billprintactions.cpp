/*
 * Reprints a stored bill, prints the newest bill, kicks the cash drawer and opens the printer
 * connect sheet. The provider gathers the services once. Each BillPrintActions method hands a copy
 * of them to a free coroutine, which reads the bills, the customers and the printer through their
 * Live handles at each use. Every message goes through tell, which drops it once the asking widget
 * is gone. A reprint checks for a connected printer and loads the bill with its lines. When the
 * shop allows it, the cashier can then correct the customer in BillInformationDialog. The change
 * is stored, the customer may be credited, and the bill is printed as a job tracked by the printer
 * status.
 */
#include "features/billing/presentation/billprintactions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/plainlabel.h"
#include "core/widgets/viewjob.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingcustomer.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/presentation/printerconnectpanel.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// The Live fields resolve on each call, and connectSheet gathers the printer screen deps only when
// the sheet opens. Both lambdas hold the container by reference.
const Provider<BillPrintActions> billPrintActionsProvider(u"billPrintActionsProvider"_s, [](ProviderContainer &c) {
    BillPrintServices services{.printerStatus = c.read(printerStatusProvider),
                               .shopProfile = c.read(shopProfileProvider),
                               .customerModuleVisible = c.read(customerModuleVisibleProvider),
                               .bills = Live(c, billRepositoryProvider),
                               .customers = Live(c, customerRepositoryProvider),
                               .printer = Live(c, connectedPrinterProvider),
                               .connectSheet = [&c] { return printerScreenDeps(c); }};
    return std::make_shared<BillPrintActions>(std::move(services));
});

namespace {
// A message only while the asking view is still shown.
void tell(const QPointer<QWidget> &context, const QString &text, const QColor &colour, std::chrono::milliseconds ms)
{
    // A QPointer turns null when its widget is destroyed, which is how a view that has closed
    // silences later messages.
    if (context)
        showAppSnackBar(text, colour, ms);
}
} // namespace

// Both fields start with the bill's stored values. Skip rejects the dialog; Save & print accepts
// it and is the default button, so Enter saves.
BillInformationDialog::BillInformationDialog(const QString &name, const QString &phone, QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(name, this)), m_phone(new QLineEdit(phone, this))
{
    setObjectName(u"billInformationDialog"_s);
    setWindowTitle(u"Bill information"_s);
    setFixedWidth(360);
    m_name->setObjectName(u"customerNameField"_s);
    m_name->setAccessibleName(u"Customer name"_s);
    m_phone->setObjectName(u"customerPhoneField"_s);
    m_phone->setAccessibleName(u"Customer phone"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *form = new QFormLayout;
    form->addRow(u"Customer name"_s, m_name);
    form->addRow(u"Customer phone"_s, m_phone);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *skip = buttons->addButton(u"Skip"_s, QDialogButtonBox::RejectRole);
    QPushButton *save = buttons->addButton(plainLabel(u"Save & print"_s), QDialogButtonBox::AcceptRole);
    skip->setObjectName(u"skipButton"_s);
    save->setObjectName(u"savePrintButton"_s);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString BillInformationDialog::customerName() const
{
    return m_name->text();
}

QString BillInformationDialog::customerPhone() const
{
    return m_phone->text();
}

// The actions run on their own copy of the services: a restore may release the object that
// started them while they wait.
namespace {

QCoro::Task<> reprintBill(QWidget *contextWidget, BillPrintServices services, qint64 billId)
{
    QPointer<QWidget> context(contextWidget);
    auto status = services.printerStatus;
    auto bills = services.bills();
    // Without a connected printer the action returns before any bill is loaded.
    if (!status->state().isConnected) {
        tell(context, u"No printer connected. Please connect a printer first."_s, MessageColors::warning, 3s);
        co_return;
    }
    tell(context, u"Printing..."_s, MessageColors::neutral, 30s);
    try {
        const auto found = co_await bills->getBillWithItems(billId);
        // An empty optional from the repository means no bill has this id.
        if (!found) {
            tell(context, u"Bill not found"_s, MessageColors::danger, 4s);
            co_return;
        }
        Bill bill = found->bill;
        const QList<BillItem> lines = found->items;
        auto profiles = services.shopProfile;
        // Waits for the profile to finish loading, so that allowBillModification reflects the
        // stored setting and not an initial value.
        co_await profiles->whenLoaded();
        // When modification is off, or the view has already gone, the stored bill is printed
        // unchanged.
        if (profiles->state().allowBillModification && context) {
            auto dialog = new BillInformationDialog(bill.customerName.value_or(QString()),
                                                    bill.customerPhone.value_or(QString()), context);
            // Released only after its answer arrived: a dialog deleted on close would drop the
            // queued answer.
            dialog->open();
            // The dialog is a child of the context, so it can be destroyed while this coroutine
            // waits. The guard turns null in that case, and the fields then read as empty strings.
            QPointer<BillInformationDialog> guard(dialog);
            const int answer = co_await qCoro(dialog, &QDialog::finished);
            const QString name = guard ? guard->customerName().trimmed() : QString();
            const QString phone = guard ? guard->customerPhone().trimmed() : QString();
            if (guard)
                guard->deleteLater();
            // Skip, or a dialog that no longer exists, leaves the bill as stored and goes straight
            // on to print it.
            if (answer == QDialog::Accepted && guard) {
                std::optional<qint64> customerId;
                // A customer is looked up only when the customer module is shown and a phone was
                // typed. Without a match, customerId stays empty and the bill's customer link is
                // stored as empty.
                if (services.customerModuleVisible->state() && !phone.isEmpty()) {
                    auto customers = services.customers();
                    const auto customer = co_await customers->findByPhone(phone);
                    if (customer)
                        customerId = customer->id;
                }
                const std::optional<qint64> before = bill.customerId;
                const bool stored = co_await bills->updateBillCustomerInfo(billId, customerId, name, phone);
                bill.customerId = customerId;
                // The local copy takes the typed details whether or not the store kept them, so
                // the printout shows what the cashier entered either way.
                bill.customerName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
                bill.customerPhone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
                bill.isModified = true;
                bill.modifiedAt = QDateTime::currentDateTime();
                // Credit only a change the store kept: an archived bill is not changed, so it
                // never counts twice for its customer.
                if (stored && customerId && customerId != before) {
                    auto customers = services.customers();
                    co_await recordBillForCustomer(*customers, bill);
                }
            }
        }
        // The job holds services by reference. That is valid because it is awaited below, while
        // this coroutine's copy is still alive. The printer is read only when the job runs.
        auto job = [&services, bill, lines]() -> QCoro::Task<> {
            const SavedBillPrintTexts texts{u"Bluetooth device not available"_s, false};
            const std::shared_ptr<ConnectedPrinter> printer = services.printer();
            co_await printer->printSavedBill(bill, lines, texts, OfflinePrinter::disconnect);
        };
        co_await status->trackPrintJob(job);
        // The success message follows only a job that finished without throwing.
        tell(context, u"Bill printed successfully!"_s, MessageColors::success, 2s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error printing bill"_s, AppLog::describe(e));
        tell(context, u"Print failed: "_s + DatabaseFailure::describe(e), MessageColors::danger, 3s);
    }
}

// Asks the repository for one recent bill and reprints it by id.
QCoro::Task<> printLastBill(QWidget *contextWidget, BillPrintServices services)
{
    QPointer<QWidget> context(contextWidget);
    auto bills = services.bills();
    const QList<Bill> newest = co_await bills->getRecentBills(1);
    // If the view closed while the newest bill was loading, the coroutine stops without a message.
    if (!context)
        co_return;
    if (newest.isEmpty()) {
        tell(context, u"No bills to print yet."_s, MessageColors::neutral, 4s);
        co_return;
    }
    // The services are moved because this coroutine does not use them again.
    co_await reprintBill(context.data(), std::move(services), newest.first().id);
}

QCoro::Task<> openCashDrawer(QWidget *contextWidget, BillPrintServices services)
{
    QPointer<QWidget> context(contextWidget);
    auto status = services.printerStatus;
    if (!status->state().isConnected) {
        tell(context, u"No printer connected. Connect a printer to open the drawer."_s, MessageColors::warning, 4s);
        co_return;
    }
    auto job = [&services]() -> QCoro::Task<> {
        const std::shared_ptr<ConnectedPrinter> printer = services.printer();
        co_await printer->kickCashDrawer();
    };
    // trackPrintJob is given a text of its own for the drawer job.
    auto opening = status->trackPrintJob(job, u"Opening cash drawer…"_s);
    // answerView gets the asking widget, a success reaction, a reaction that takes an error text,
    // and a mapper that logs an exception and returns its description as that text.
    auto answered = answerView(
        contextWidget, std::move(opening), [] { showAppSnackBar(u"Cash drawer opened"_s, MessageColors::success, 2s); },
        [](const QString &error) {
            showAppSnackBar(u"Could not open cash drawer: "_s + error, MessageColors::danger, 3s);
        },
        [](const std::exception &e) {
            AppLog::w(LogTag::printing, u"Cash drawer kick failed"_s, AppLog::describe(e));
            return AppLog::describe(e);
        });
    co_await std::move(answered);
}

} // namespace

QCoro::Task<> BillPrintActions::reprintBill(QWidget *context, qint64 billId)
{
    // m_services is passed by value, so each run works on its own copy.
    return ::reprintBill(context, m_services, billId);
}

QCoro::Task<> BillPrintActions::printLastBill(QWidget *context)
{
    return ::printLastBill(context, m_services);
}

QCoro::Task<> BillPrintActions::openCashDrawer(QWidget *context)
{
    return ::openCashDrawer(context, m_services);
}

QCoro::Task<> BillPrintActions::showPrinterConnectSheet(QWidget *context)
{
    // connectSheet is called now, so the sheet opens with the printer holders as they are at this
    // moment.
    return ::showPrinterConnectSheet(m_services.connectSheet(), context);
}
