#include "core/widgets/fontwarmup.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include "core/look/apptheme.h"

using namespace Qt::Literals::StringLiterals;

namespace FontWarmUp {

namespace {
// The history's and the recent bills' payment column.
const QString kPaymentSymbols = u"💵 💳"_s;

// Runs `then` on the UI thread in a turn of its own, unless `context` is gone (checked there).
void thenOnUiThread(const QPointer<QObject> &context, const std::function<void()> &then)
{
    QMetaObject::invokeMethod(
        qApp,
        [context, then] {
            if (context)
                then();
        },
        Qt::QueuedConnection);
}
} // namespace

void start(QObject *context, std::function<void()> then)
{
    static bool started = false;
    const QPointer<QObject> guard(context);
    if (started) {
        if (then)
            thenOnUiThread(guard, then);
        return;
    }
    started = true;
    QList<QFont> fonts{QApplication::font(), AppTheme::font(TextStyle::titleLarge),
                       AppTheme::font(TextStyle::titleMedium)};
    QFont bold = QApplication::font();
    bold.setBold(true);
    fonts.append(bold);
    QThreadPool::globalInstance()->start([fonts, guard, then] {
        // Letters, figures, the marks dates and money use, and the payment column's emoji.
        const QString sample = u"Aa0123456789 ₹$.,:%#–·  "_s + kPaymentSymbols;
        {
            QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
            // Glyphs blend with what is under them: a new image's pixels are whatever the memory held.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            for (const QFont &font : fonts) {
                QFontMetricsF(font).horizontalAdvance(sample);
                painter.setFont(font);
                painter.drawText(0, 24, sample);
            }
        }
        if (then)
            thenOnUiThread(guard, then);
    });
}

void meetPaymentSymbols()
{
    QFontMetricsF(QApplication::font()).horizontalAdvance(kPaymentSymbols);
}

} // namespace FontWarmUp
