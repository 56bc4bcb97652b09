/*
 * Shows a Z-report summary in a dialog that deletes itself when closed. It lists the date range,
 * bill count, gross sales, modified bills and one line per payment mode, all inside a scrolling
 * body, with one default Close button. The dialog opens window-modal and the function returns at
 * once.
 */
#include "features/reports/presentation/zreportdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/state/currency.h"
#include "features/reports/domain/zreportdata.h"

using namespace Qt::Literals::StringLiterals;

void showZReportDialog(QWidget *parent, const ZReportData &data, const QString &symbol)
{
    // Fixed to English so month names read the same whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(u"zReportDialog"_s);
    dialog->setWindowTitle(u"Z-report (summary)"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Z-report (summary)"_s, dialog);
    QFont big = AppTheme::scaledFont(title->font(), 1.3);
    big.setBold(true);
    title->setFont(big);
    outer->addWidget(title);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(u"zReportContent"_s);
    auto *col = new QVBoxLayout(content);
    // Every line is a mouse-selectable label, so figures can be copied. The lambda captures by
    // reference and is only called before this function returns.
    auto line = [&](const QString &text, bool bold = false) {
        auto *l = new QLabel(text, content);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        col->addWidget(l);
    };
    const QString pattern = u"MMM d, yyyy"_s;
    // The end printed is the day before `data.end`: an end of Mar 8 prints as "Mar 7, 2026".
    line(english.toString(data.start, pattern) + u" → "_s + english.toString(data.end.addDays(-1), pattern), true);
    line(u"Bills: "_s + QString::number(data.billCount));
    line(symbol + formatAmountDecimals(data.grossSales) + u" gross sales"_s);
    line(u"Modified bills: "_s + QString::number(data.modifiedBillCount));
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    line(u"By payment mode"_s, true);
    // One line per tender, in `tenderBreakdown` order, e.g. "Cash: 12 bills, " then the symbol and
    // the total.
    for (const TenderEntry &t : data.tenderBreakdown)
        line(t.paymentMode + u": "_s + QString::number(t.count) + u" bills, "_s + symbol +
             formatAmountDecimals(t.total));
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(dialog);
    // AcceptRole feeds `accepted`, which calls `accept`; with WA_DeleteOnClose set, the dialog is
    // deleted. As the default button, Close also takes Enter.
    QPushButton *close = buttons->addButton(u"Close"_s, QDialogButtonBox::AcceptRole);
    close->setObjectName(u"zReportClose"_s);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    outer->addWidget(buttons);
    dialog->resize(360, 420);
    // `open` rather than `exec`: it does not block the caller, and the dialog's pointer is never
    // used after this line.
    dialog->open();
}
