#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

#include "core/database/records.h"
#include "features/printing/domain/printerstatus.h"

class ConnectedPrinter;
class PrintingPlatform;
class ShareSheet;

// Label sizes the label dialogs offer, in this order.
enum class LabelSize { small, medium, large };
inline constexpr std::array<LabelSize, 3> kLabelSizes{LabelSize::small, LabelSize::medium, LabelSize::large};
QString labelSizeLabel(LabelSize size);
double labelWidthMm(LabelSize size);
double labelHeightMm(LabelSize size);

// Symbols a label can carry, in the order the dialogs list them.
enum class LabelBarcodeType { code128, ean13, qrCode };
inline constexpr std::array<LabelBarcodeType, 3> kLabelBarcodeTypes{LabelBarcodeType::code128, LabelBarcodeType::ean13,
                                                                    LabelBarcodeType::qrCode};
QString labelBarcodeTypeLabel(LabelBarcodeType type);
QString labelBarcodeTypeDescription(LabelBarcodeType type);

// How a label print ended: handed to the printer, or nothing printed because the user cancelled
// the system print dialog.
enum class LabelPrintOutcome { sent, cancelled };

// One item's labels on the A4 sheet: only the item's name, price and code are read.
struct LabelSheetEntry
{
    Item item;
    int count = 0;
};

// Price-and-barcode labels for catalogue items: label-sized PDF pages, the A4 sticker sheet and
// its share. It keeps no state. Data a symbol cannot carry fails before anything is drawn: with the
// barcode encoder's own sentence, or, for EAN-13, with why the code is no EAN-13 code.
class LabelPrintService
{
public:
    // One label page per copy.
    static QCoro::Task<QByteArray> generateLabel(QString name, double price, std::optional<QString> code,
                                                 LabelSize size, LabelBarcodeType type, QString currencySymbol,
                                                 int copies);
    // The labels as a thermal printer takes them: each copy one raster image as wide as the printer
    // (576 dots for large, 384 otherwise), painted straight at that width, in one job ending in
    // the cut. A linear symbol is drawn at the most whole dots a module that fit it, with its quiet
    // zones, between the margins; a code too long for one dot a module fails with a sentence
    // naming it and what would print it.
    static QCoro::Task<QByteArray> thermalLabels(QString name, double price, std::optional<QString> code,
                                                 LabelSize size, LabelBarcodeType type, QString currencySymbol,
                                                 int copies);
    // The labels on the thermal printer `status` names, as one raster stream ending in a cut sent
    // through the connected printer (over USB when a USB status comes with its service, over
    // Bluetooth LE when the status has its device); otherwise through the system print dialog as
    // "Label - " + the name on label-sized pages, where the user may cancel. Failures reach the
    // caller; a failed thermal send does not fall back to the dialog.
    static QCoro::Task<LabelPrintOutcome>
    printLabels(QString name, double price, std::optional<QString> code, LabelSize size, LabelBarcodeType type,
                QString currencySymbol, int copies, PrinterStatus status, std::shared_ptr<ConnectedPrinter> printer,
                std::shared_ptr<PrintingPlatform> printing);
    // With ean: the twelve digits the EAN-13 encoder completes with its check digit, taken from an
    // EAN-13 code (LabelCodes::eanDigits); an empty text for any other code. Without: the text
    // unchanged. A label asked for as EAN-13 for any other code fails with LabelCodes::eanRefusal.
    static QString sanitizeBarcodeData(const QString &text, bool ean = false);
    // The symbol of the data on a transparent image of the given size, drawn in the ink colour, a
    // linear one with its text under the bars; EAN-13 data is sanitised first as on the label.
    // Throws with the encoder's sentence, or why the data is no EAN-13 code, when the symbol cannot
    // carry the data.
    static QImage barcodeImage(LabelBarcodeType type, const QString &data, QSize size, QColor ink);
    // Labels in list order on A4 pages, columns × rows per page; one page with a sentence when
    // there are none.
    static QCoro::Task<QByteArray> generateA4StickerSheet(LabelBarcodeType type, QString currencySymbol,
                                                          QList<LabelSheetEntry> entries, LabelSize size);
    // Builds the sheet and shares it as "Inventory_Labels_A4.pdf"; completes when the share does.
    static QCoro::Task<> exportA4PdfSheet(LabelBarcodeType type, QString currencySymbol, QList<LabelSheetEntry> entries,
                                          LabelSize size, ShareSheet &share);
};
