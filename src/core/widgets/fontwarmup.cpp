#include "core/widgets/fontwarmup.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QThreadPool>

#include "core/widgets/apptheme.h"

using namespace Qt::Literals::StringLiterals;

namespace FontWarmUp {

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    QList<QFont> fonts{QApplication::font(), AppTheme::font(TextStyle::titleLarge),
                       AppTheme::font(TextStyle::titleMedium)};
    QFont bold = QApplication::font();
    bold.setBold(true);
    fonts.append(bold);
    QThreadPool::globalInstance()->start([fonts] {
        // Letters, figures, the marks dates and money use, and the payment column's emoji.
        const QString sample = u"Aa0123456789 ₹$.,:%#–·  💵 💳"_s;
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        for (const QFont &font : fonts) {
            QFontMetricsF(font).horizontalAdvance(sample);
            painter.setFont(font);
            painter.drawText(0, 24, sample);
        }
    });
}

} // namespace FontWarmUp
