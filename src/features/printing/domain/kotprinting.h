#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"
#include "features/printing/domain/ticketline.h"

namespace KotKeys {
// Kitchen order tickets are in use.
inline const PreferenceKey<bool> enabled{QStringLiteral("kot_enabled"), false};
// Print one after each checkout.
inline const PreferenceKey<bool> printOnCheckout{QStringLiteral("kot_print_on_checkout"), false};
} // namespace KotKeys

// Sends kitchen order tickets: each line's item name and quantity, and the table's name when the
// bill has one. The printing subsystem provides the real one through kotPrinterProvider.
class KotPrinter
{
public:
    virtual ~KotPrinter() = default;
    // An empty list prints nothing. Fails with a sentence for the user when nothing can print.
    virtual QCoro::Task<> printCart(QList<TicketLine> lines, std::optional<QString> tableName) = 0;
};

extern const Provider<KotPrinter> kotPrinterProvider;
