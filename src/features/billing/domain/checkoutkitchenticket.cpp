#include "features/billing/domain/checkoutkitchenticket.h"

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "features/billing/domain/kotlines.h"
#include "features/printing/domain/kotprinting.h"

using namespace Qt::Literals::StringLiterals;

// Sent without holding up the checkout: the sale is stored, and a slow or dead kitchen printer
// must not keep the register waiting. The ticket's lines are made only for a shop that prints one.
QCoro::Task<> printKitchenTicketOnCheckout(std::shared_ptr<Preferences> prefs, std::shared_ptr<KotPrinter> printer,
                                           QList<CartItem> sold, std::optional<QString> tableName)
{
    try {
        co_await prefs->ensureLoaded();
        if (!prefs->getBool(KotKeys::enabled).value_or(false) ||
            !prefs->getBool(KotKeys::printOnCheckout).value_or(false))
            co_return;
        QList<TicketLine> lines = ticketLines(sold);
        if (lines.isEmpty())
            co_return;
        co_await printer->printCart(std::move(lines), std::move(tableName));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"KOT print on checkout failed"_s, AppLog::describe(e));
    }
}
