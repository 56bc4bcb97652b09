#pragma once

#include <QFont>

// The face of the PDF documents printing writes (labels, A4 invoice): Noto Sans, with the
// Devanagari, Tamil and Bengali faces behind it for item names in those scripts. The writer embeds
// what it uses, so ₹ and Indian scripts print wherever the file is opened.
namespace PdfFonts {
QFont font(double pointSize, bool bold = false);
} // namespace PdfFonts
