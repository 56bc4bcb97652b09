#pragma once

#include <QString>

#include <optional>

// What a label's symbol carries, and which codes can be EAN-13 symbols: a made-up EAN-13 (a letter
// code padded with zeros, a wrong check digit put right) would name another item or none.
namespace LabelCodes {

// What an item's symbol carries: its code when it has a non-empty one, else its name.
QString barcodeValue(const QString &name, const std::optional<QString> &code);
// The item as a refusal names it: "Cola 300ml (DRINK001)", "(no code)" without one.
QString itemText(const QString &name, const std::optional<QString> &code);
// The twelve digits the EAN-13 encoder completes with its check digit, from an EAN-13 code: 12
// digits, or 13 whose last is their check digit, and nothing else. An empty text for any other.
QString eanDigits(const QString &value);
// Why the value is no EAN-13 code, or none when it is one.
std::optional<QString> eanReason(const QString &value);
// Why the item cannot have an EAN-13 label, naming it ("EAN-13 needs a code of 12 or 13 digits:
// Cola 300ml (DRINK001)"), or none when it can.
std::optional<QString> eanRefusal(const QString &name, const std::optional<QString> &code);

} // namespace LabelCodes
