#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

class AppDatabase;
class Connection;

// One line of an estimate to insert; each field goes to the column of the same name.
struct QuotationItemRow
{
    std::optional<qint64> itemId;
    QString itemName;
    double itemPrice = 0.0;
    double taxPercent = 0.0;
    double discountPercent = 0.0;
    double discountAmount = 0.0;
    std::optional<QString> hsnCode;
    qint64 quantity = 0;
    double total = 0.0;
};

struct QuotationWithItems
{
    Quotation quotation;
    QList<QuotationItem> items;
};

// Reads and writes estimates. An estimate is open until a bill is stored from it. Nothing is
// caught: a failing statement reaches the caller.
class QuotationRepository
{
public:
    explicit QuotationRepository(std::shared_ptr<AppDatabase> db);

    // The estimate and its lines in one transaction; the new estimate's id.
    QCoro::Task<qint64> insertQuotation(QString title, std::optional<QDateTime> validUntil,
                                        std::optional<QString> customerName, std::optional<QString> customerPhone,
                                        double totalAmount, double taxAmount, double discountAmount,
                                        QList<QuotationItemRow> lines);
    // Newest first.
    QCoro::Task<QList<Quotation>> listOpenQuotations();
    QCoro::Task<std::optional<Quotation>> getById(qint64 id);
    QCoro::Task<QList<QuotationItem>> itemsFor(qint64 quotationId);
    // Converted estimates too; the caller decides what to do with them.
    QCoro::Task<std::optional<QuotationWithItems>> getQuotationWithItems(qint64 id);
    // Sets the bill the estimate became, inside a job of the caller's (a checkout's); the number
    // of estimates changed (0 or 1).
    static int markConverted(Connection &c, qint64 quotationId, qint64 billId);
    // Removes an open estimate with its lines; a converted or missing one is left alone.
    QCoro::Task<> deleteOpen(qint64 id);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// Auto-disposing; rebuilt over a replaced database.
extern const Provider<QuotationRepository> quotationRepositoryProvider;
