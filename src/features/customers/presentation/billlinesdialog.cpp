/*
 * Builds and opens a modal dialog that lists one bill's lines. Each line shows the name over the
 * quantity, the tax percent and the total with the given currency symbol. The model and widgets
 * are parented to the dialog, so the caller keeps no pointer to any of them.
 */
#include "features/customers/presentation/billlinesdialog.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/l10n/numbertext.h"
#include "core/state/currency.h"
#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

void showBillLinesDialog(QWidget *parent, const BillWithItems &bill, const QString &symbol)
{
    const QString title = u"Bill #%1 · lines"_s.arg(bill.bill.id);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(u"billLinesDialog"_s);
    dialog->setWindowTitle(title);
    // The dialog is freed when it closes, taking with it the model and list it parents.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(420);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(u"billLinesTitle"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    auto *model = new QStandardItemModel(dialog);
    for (const BillItem &line : bill.items) {
        auto *row = new QStandardItem(line.itemName + u"\nQty "_s + QString::number(line.quantity) + u" · "_s +
                                      shortestDecimalText(line.taxPercent) + u"% tax\t"_s + symbol +
                                      formatAmountDecimals(line.total));
        row->setEditable(false);
        model->appendRow(row);
    }
    auto *lines = new QListView(dialog);
    lines->setObjectName(u"billLinesList"_s);
    lines->setAccessibleName(title);
    lines->setModel(model);
    auto *close = makeButton(u"Close"_s, u"billLinesClose"_s, dialog);
    column->addWidget(heading);
    column->addWidget(lines, 1);
    column->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setModal(true);
    // open() returns at once, unlike exec(), so this function returns while the dialog is still
    // showing.
    dialog->open();
    // Focus goes to Close after opening, so the first keypress reaches it.
    close->setFocus();
}
