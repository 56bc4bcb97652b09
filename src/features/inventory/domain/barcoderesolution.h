#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <variant>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

// The three answers of resolving a scanned or typed code; callers handle exactly these.
struct BarcodeResolveFound
{
    Item item;
};
struct BarcodeResolveNotFound
{
    // The trimmed text that matched nothing; empty for an empty input.
    QString code;
};
struct BarcodeResolveCancelled
{
};
using BarcodeResolveResult = std::variant<BarcodeResolveFound, BarcodeResolveNotFound, BarcodeResolveCancelled>;

// 8 to 14 ASCII digits once trimmed: a retail barcode.
bool looksLikeBarcode(const QString &text);

// Turns a code into a catalogue item: every entry road of the register (scan handler, quick
// entry, scanner view, manual dialog) asks this one service.
class BarcodeResolver
{
public:
    virtual ~BarcodeResolver() = default;
    // The item whose code equals the trimmed code exactly (the first by id when several share it),
    // or none; none without a query for an empty code.
    virtual QCoro::Task<std::optional<Item>> findLocalItem(QString code) = 0;
    // The local item when there is one; otherwise, for a barcode, whatever further lookup the
    // service offers. `context` is the asking view: once it is gone the answer is cancelled.
    virtual QCoro::Task<BarcodeResolveResult> resolve(QString raw, QPointer<QObject> context) = 0;
};

// Auto-disposing: a BarcodeScanService (defined with it, among the catalogue views).
extern const Provider<BarcodeResolver> barcodeResolverProvider;
