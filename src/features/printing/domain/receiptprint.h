#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/records.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receiptprinting.h"

class AppDatabase;
class ProviderContainer;
struct ShopProfile;

struct ReceiptPrintPrep
{
    QHash<qint64, QString> categoryNameByItemId;
    ReceiptFormatSettings format;
};

// The receipt options of the profile with, for category-wise receipts, each item's category.
QCoro::Task<ReceiptPrintPrep> prepareReceiptPrint(AppDatabase &db, ShopProfile profile, QList<BillItem> lines);
// The profile's two footer texts, trimmed, or the default thanks.
QStringList resolveReceiptFooterLines(const ShopProfile &profile);

// How a print of a saved bill reports a Bluetooth printer without a device.
struct SavedBillPrintTexts
{
    QString noDevice;
    // Quick pay falls back to the manager's connected device; a reprint uses the status's only.
    bool useConnectedDevice = false;
    // Whether a Bluetooth printer found offline is disconnected before the job fails.
    bool disconnectWhenOffline = true;
};

// Prints a saved bill over the transport of the printer status (inside the caller's job
// tracking): USB through the printer service, Bluetooth LE after checking the link (a dropped link
// fails with the offline sentence, ending the printer connection unless the texts say to keep it);
// no printer prints nothing.
QCoro::Task<> printSavedBill(ProviderContainer &container, Bill bill, QList<BillItem> lines, SavedBillPrintTexts texts);

// The receipt of a sale on the connected printer, shown in the printer bar while it prints.
class PrintingReceiptPrinter : public ReceiptPrinter
{
public:
    explicit PrintingReceiptPrinter(ProviderContainer &container) : m_container(container) {}
    QCoro::Task<> printBill(Bill bill, QList<BillItem> lines) override;
    QCoro::Task<> printBillKeepingPrinter(Bill bill, QList<BillItem> lines) override;

private:
    QCoro::Task<> print(Bill bill, QList<BillItem> lines, bool disconnectWhenOffline);
    ProviderContainer &m_container;
};

// Kitchen order tickets: always ESC/POS text, over the connected printer's transport.
class KotPrintService : public KotPrinter
{
public:
    explicit KotPrintService(ProviderContainer &container, std::function<QDateTime()> clock = {});
    QCoro::Task<> printCart(QList<TicketLine> lines, std::optional<QString> tableName) override;
    QCoro::Task<> printTicket(QList<KotLine> lines, std::optional<QString> tableName);

private:
    ProviderContainer &m_container;
    std::function<QDateTime()> m_clock;
};

// Sends the cash-drawer pulse over the connected printer's transport. Fails with a sentence.
QCoro::Task<> kickCashDrawer(ProviderContainer &container);
