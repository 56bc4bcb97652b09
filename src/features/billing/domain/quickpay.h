#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/billing/domain/completesale.h"

using QuickPayMessageKind = SaleMessageKind;
// Quick pay's host must outlive the view that starts it: messages of the print job arrive after
// the sale, when the register may be gone.
using QuickPayHost = SaleHost;

// Completes the open bill in one step with the given payment method: checks it out (with the
// customer picked for the bill), counts it, and starts the receipt without waiting for it. With no
// printer connected the host is asked first whether to save without printing.
QCoro::Task<> performBillingQuickPay(SaleServices services, std::shared_ptr<QuickPayHost> host, QString paymentMethod);
