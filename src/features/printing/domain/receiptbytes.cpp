/*
 * Turns a saved bill, or the test page, into the bytes a printer receives, in whichever print mode
 * the stored preferences choose. Both functions first wait for the preferences to load, then read
 * the paper width, auto-cut and currency settings from them. In strict mode the receipt is painted
 * to an image on a worker thread and packed into a framed raster. Otherwise the bill goes through
 * the ESC/POS text formatter with an encoded logo, and the test page uses the ready-made test
 * bytes.
 */
#include "features/printing/domain/receiptbytes.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/platform/preferences.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/pdfreceiptgenerator.h"
#include "features/printing/domain/receipt.h"

QCoro::Task<QByteArray> buildReceiptBytes(Preferences &prefs, Bill bill, QList<BillItem> items, ShopProfile profile,
                                          QHash<qint64, QString> categoryNameByItemId,
                                          std::optional<QString> currencySymbol, ReceiptFormatSettings format,
                                          QStringList footerLines)
{
    // Every setting read below comes from prefs, so loading has to finish before any of them.
    co_await prefs.ensureLoaded();
    const bool strict = isStrictPrintMode(prefs);
    const int mm = paperWidthMmFromPrefs(prefs);
    const int dots = paperWidthPxFromPrefs(prefs);
    const bool autoCut = autoCutFromPrefs(prefs);
    // A symbol the caller passes wins over the one saved in preferences; only a missing one falls
    // back to the saved currency.
    const QString symbol =
        currencySymbol ? *currencySymbol : currencySymbolFromSaved(prefs.getString(CurrencyKeys::selected));
    const bool totalsOnly = currencySymbolTotalOnlyFromPrefs(prefs);
    const ReceiptSettings settings{std::move(categoryNameByItemId), symbol, std::move(format), std::move(footerLines),
                                   totalsOnly};
    const Receipt receipt = buildReceipt(bill, items, profile, settings);
    if (strict) {
        // Painted at the printer's dots and packed on a worker: no PDF between the rows and the bytes.
        auto painting = QtConcurrent::run([receipt, mm, dots, autoCut] {
            const QImage page = PdfReceiptGenerator::receiptImage(receipt, mm, dots);
            // The page is packed into raster rows first and then framed, and the framing is where
            // auto-cut is applied.
            return ImagePrinter::frameRaster(ImagePrinter::packPage(page), autoCut);
        });
        const QByteArray raster = co_await painting;
        co_return raster;
    }
    const std::optional<QString> logoPath = receipt.logoPath;
    // An empty result becomes an empty byte array below, so the text receipt still prints, only
    // without a logo.
    const auto logo = co_await ImagePrinter::encodeLogoFileEscPos(logoPath, dots);
    co_return formatReceipt(receipt, RawReceiptPaper{mm, autoCut, logo.value_or(QByteArray())});
}

QCoro::Task<QByteArray> buildDemoReceiptBytes(Preferences &prefs, QDateTime now)
{
    co_await prefs.ensureLoaded();
    const int mm = paperWidthMmFromPrefs(prefs);
    const bool autoCut = autoCutFromPrefs(prefs);
    // Outside strict mode the test page does not go through the receipt model at all.
    if (!isStrictPrintMode(prefs))
        co_return getTestPrintBytes(autoCut, mm, now);
    const QString symbol = currencySymbolFromSaved(prefs.getString(CurrencyKeys::selected));
    const bool totalsOnly = currencySymbolTotalOnlyFromPrefs(prefs);
    auto painting = QtConcurrent::run([symbol, mm, totalsOnly, now, autoCut] {
        // The dots here come from converting the millimetres, not from the stored pixel width that
        // buildReceiptBytes uses.
        const QImage page = PdfReceiptGenerator::demoReceiptImage(symbol, mm, totalsOnly, now, paperMmToPixels(mm));
        return ImagePrinter::frameRaster(ImagePrinter::packPage(page), autoCut);
    });
    const QByteArray raster = co_await painting;
    co_return raster;
}
