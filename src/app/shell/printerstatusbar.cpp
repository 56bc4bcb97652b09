/*
 * Builds and fills the thin printer status strip: printerStatusText composes its one-line text,
 * the constructor lays out icon, text, spinner and disconnect button in one row, and render pushes
 * a status and the theme into them. The whole line is kept in m_fullText so that elide can recut
 * it to the label's width, both after render and on every resize. paintEvent draws the surface and
 * a top hairline using the m_dark that render last set.
 */
#include "app/shell/printerstatusbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/progressspinner.h"

using namespace Qt::Literals::StringLiterals;

// Example: a Bluetooth printer saved as "Desk" and printing "Page 2 of 5" gives "Desk · Bluetooth
// · Page 2 of 5"; an unnamed printer of any other type with no activity gives "Printer · USB
// connected".
QString printerStatusText(const PrinterStatus &status)
{
    QString name = status.savedName.value_or(QString());
    if (name.isEmpty())
        name = u"Printer"_s;
    const QString kind = status.type == PrinterConnectionType::bluetooth ? u"Bluetooth"_s : u"USB"_s;
    QString text = name + u" · "_s + kind;
    if (status.printActivity && !status.printActivity->isEmpty())
        text += u" · "_s + *status.printActivity;
    else
        text += u" connected"_s;
    return text;
}

PrinterStatusBar::PrinterStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"printerStatusBar"_s);
    setFixedHeight(36);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 6, 0);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(18, 18);
    m_text = new QLabel(this);
    m_text->setObjectName(u"printerStatusText"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(0);
    // The Ignored policy with no minimum width lets the label shrink below its text, so a long
    // line never widens the bar; elide then fits the text to whatever width the layout hands out.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_spinner = new ProgressSpinner(14, 2, MessageColors::success, this);
    m_spinner->setObjectName(u"printerStatusSpinner"_s);
    m_close = new QToolButton(this);
    m_close->setObjectName(u"printerDisconnect"_s);
    m_close->setToolTip(u"Disconnect printer"_s);
    m_close->setIconSize(QSize(16, 16));
    row->addWidget(m_icon);
    // Stretch 1 gives all spare width to the text, keeping the spinner and the close button
    // against the right edge.
    row->addWidget(m_text, 1);
    row->addWidget(m_spinner);
    row->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &PrinterStatusBar::disconnectClicked);
}

void PrinterStatusBar::render(const PrinterStatus &status, bool dark)
{
    m_dark = dark;
    m_icon->setPixmap(
        AppIcons::pixmap(status.type == PrinterConnectionType::bluetooth ? u"bluetooth_connected"_s : u"usb"_s,
                         MessageColors::success, 18, false, ThemeColors::onFill, devicePixelRatioF()));
    const QColor text = dark ? AppTheme::darkOnSurface : AppTheme::lightOnSurface;
    m_text->setStyleSheet(u"color: %1; font-size: 13px; background: transparent;"_s.arg(text.name()));
    // One line, cut with an ellipsis to the room there is.
    const QString full = printerStatusText(status);
    m_text->setToolTip(full);
    m_fullText = full;
    // Also on the label, where a test reads the whole line.
    m_text->setProperty("fullText", full);
    // elide reads only m_fullText, so it has to run after that field is set.
    elide();
    m_spinner->setVisible(status.isPrinting);
    m_close->setIcon(AppIcons::icon(u"close"_s, dark ? AppTheme::darkSecondaryText : AppTheme::lightSecondaryText));
    update();
}

void PrinterStatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_dark ? AppTheme::darkSurface : AppTheme::lightSurface);
    p.setPen(m_dark ? ThemeColors::darkHairline : ThemeColors::lightHairline);
    p.drawLine(0, 0, width(), 0);
}

void PrinterStatusBar::elide()
{
    // The 40-pixel floor keeps a few characters when the label is not laid out yet or is squeezed
    // to nothing; a width of 0 still elides to 40 pixels.
    m_text->setText(m_text->fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(40, m_text->width())));
}

void PrinterStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each new bar size recuts the stored line to the label's current width.
    elide();
}
