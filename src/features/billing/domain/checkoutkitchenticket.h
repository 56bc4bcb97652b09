#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/cartitem.h"

class KotPrinter;
class Preferences;

// The kitchen ticket after a stored sale, sent only when the shop prints one at checkout: the sold
// lines and the bill's table name. A failure is logged, never thrown.
QCoro::Task<> printKitchenTicketOnCheckout(std::shared_ptr<Preferences> prefs, std::shared_ptr<KotPrinter> printer,
                                           QList<CartItem> sold, std::optional<QString> tableName);
