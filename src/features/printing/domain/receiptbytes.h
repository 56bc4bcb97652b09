#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/records.h"
#include "features/printing/domain/printsettings.h"

class Preferences;
struct ShopProfile;

// Builds the receipt bytes of a saved bill in the stored print mode (what USB and Bluetooth LE
// both send): strict paints the page at the printer's dots and packs it, raw formats ESC/POS text
// with the logo.
QCoro::Task<QByteArray> buildReceiptBytes(Preferences &prefs, Bill bill, QList<BillItem> items, ShopProfile profile,
                                          QHash<qint64, QString> categoryNameByItemId,
                                          std::optional<QString> currencySymbol, ReceiptFormatSettings format,
                                          QStringList footerLines);
// The test page in the stored print mode.
QCoro::Task<QByteArray> buildDemoReceiptBytes(Preferences &prefs, QDateTime now);
