#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receipt.h"
#include "features/printing/domain/ticketline.h"

struct ShopProfile;

// Builds an ESC/POS stream: commands go in as bytes, text in the printer's one code page (WPC1252).
// A document whose text holds anything beyond ASCII selects that page right after its ESC @;
// characters the page lacks, and control characters taken from text, print as "?" so that no
// name can cut the paper or open the drawer.
class EscPosStream
{
public:
    EscPosStream &cmd(const QByteArray &bytes);
    EscPosStream &cmd(std::initializer_list<unsigned char> bytes);
    EscPosStream &text(const QString &s);
    // Text followed by a line end (0A).
    EscPosStream &line(const QString &s) { return text(s).cmd({0x0A}); }
    // n copies of c, then a line end.
    EscPosStream &rule(QChar c, int n) { return line(QString(n, c)); }
    QByteArray bytes() const;

private:
    QByteArray m_out;
    bool m_beyondAscii = false;
};

// One character of text in the code page: the byte, or "?" for what it lacks or a control code.
char wpc1252Byte(char32_t c);

namespace EscPos {
inline constexpr unsigned char cashDrawerKick[] = {0x1B, 0x70, 0x00, 0x19, 0xFA};
QByteArray cashDrawerKickBytes();

QString padRight(const QString &s, int w);
QString padLeft(const QString &s, int w);
QString joinColumns(const QStringList &values, const QList<int> &widths);
QStringList wordWrap(const QString &text, int width);
QString formatDate(const QDateTime &t);
QString formatTime(const QDateTime &t);
} // namespace EscPos

QList<int> rawColumnWidthShares(const ReceiptColumnSettings &columns);
QList<int> rawColumnWidths(int charsPerLine, const ReceiptColumnSettings &columns);

// How a raw receipt goes onto the printer's paper.
struct RawReceiptPaper
{
    int paperWidthMm = 80;
    bool autoCut = true;
    // The shop logo as raster commands, printed centred above the header; none when empty.
    QByteArray logoBytes;
};

// A saved bill's receipt as ESC/POS text in the paper's columns.
QByteArray formatReceipt(const Receipt &receipt, const RawReceiptPaper &paper);
// The raw test page, dated now.
QByteArray getTestPrintBytes(bool autoCut, int paperWidthMm, const QDateTime &now);
// The kitchen ticket, dated now.
QByteArray formatKot(bool autoCut, const QList<TicketLine> &lines, int paperWidthMm, const ShopProfile &profile,
                     const std::optional<QString> &tableLabel, const QDateTime &now);
