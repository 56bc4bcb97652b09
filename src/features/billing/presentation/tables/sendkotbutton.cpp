/*
 * Puts one "KOT" chip in a margin-free row and keeps it in step with the open bill, the app
 * language and the kitchen-ticket switch. Each of those three change notices re-runs render, which
 * sets visibility and the localized tooltip. A click starts send, which prints the bill's lines
 * with the selected table's name, if there is one, and reports the outcome in a snack bar.
 */
#include "features/billing/presentation/tables/sendkotbutton.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/l10n/appstrings.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/applanguage.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/viewjob.h"
#include "core/providers/live.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/kotlines.h"
#include "features/billing/presentation/viewvisibility.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printsettings.h"

using namespace Qt::Literals::StringLiterals;

SendKotButton::SendKotButton(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                             QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_sale(sale)
{
    setObjectName(u"sendKotButton"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(u"KOT"_s, this);
    m_button->setObjectName(u"sendKotChip"_s);
    m_button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border-radius: 10px; padding: 3px 10px; font-weight: 600; }"_s.arg(
            MessageColors::warning.name(), ThemeColors::onFill.name()));
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { send(); });
    // The bill's lines decide visibility, so every change to the bill re-renders: adding the first
    // line shows the chip and removing the last one hides it.
    m_bill.controller.onChange(this, [this] { render(); });
    connect(m_look.appLanguage.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_sale.kotEnabled.get(), &Notifier::changed, this, [this] { render(); });
    // The first render makes visibility and tooltip match the current state before any change
    // notice arrives.
    render();
}

void SendKotButton::render()
{
    const bool enabled = m_sale.kotEnabled->state();
    const bool hasLines = !m_bill.controller()->state().items.isEmpty();
    // Both conditions must hold: with tickets on but an empty bill, or with lines but tickets off,
    // the chip is hidden.
    setViewShown(this, enabled && hasLines);
    const QString tip = AppStrings::t(m_look.appLanguage->state(), u"send_kot"_s);
    m_button->setToolTip(tip);
    m_button->setAccessibleName(tip);
}

QCoro::Task<> SendKotButton::send()
{
    const QList<TicketLine> lines = ticketLines(m_bill.controller()->state().items);
    const std::optional<DiningTable> table = m_bill.selectedTable()->state();
    // With no table selected there is no name, and the success handler below falls back to the
    // shorter message.
    const std::optional<QString> tableName = table ? std::optional(table->name) : std::nullopt;
    auto printer = m_sale.kotPrinter();
    auto printing = printer->printCart(lines, tableName);
    auto answered = answerView(
        this, std::move(printing),
        [tableName] {
            if (tableName)
                showAppSnackBar(u"KOT sent — "_s + *tableName, MessageColors::success);
            else
                showAppSnackBar(u"KOT sent to kitchen printer"_s, MessageColors::success);
        },
        [](const QString &failure) { showAppSnackBar(u"KOT failed: "_s + failure, MessageColors::warning); },
        [](const std::exception &e) {
            const QString failure = QString::fromUtf8(e.what());
            return failure.isEmpty() ? u"Unknown error"_s : failure;
        });
    co_await std::move(answered);
}
