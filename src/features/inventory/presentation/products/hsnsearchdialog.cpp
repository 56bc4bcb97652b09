/*
 * Lists the built-in HSN entries returned by HsnCodes::filter for the typed text, one model row
 * per entry in the same order, so a row number indexes m_filtered directly. pickRow records the
 * entry at that row and accepts; pick creates the dialog, copies picked() when it finishes and
 * returns that. Escape and the close button finish without a pick, leaving the result empty.
 */
#include "features/inventory/presentation/products/hsnsearchdialog.h"
#include "core/look/apptheme.h"
#include "features/inventory/presentation/dialogparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

HsnSearchDialog::HsnSearchDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"hsnSearchDialog"_s);
    setWindowTitle(u"Search India HSN Codes"_s);
    resize(500, 600);

    auto *title = new QLabel(u"Search India HSN Codes"_s, this);
    QFont f = title->font();
    f.setBold(true);
    f = AppTheme::scaledFont(f, 1.2);
    title->setFont(f);
    QToolButton *close = DialogParts::closeButton(u"hsnCloseButton"_s, this, this);
    auto *head = new QHBoxLayout;
    head->addWidget(title, 1);
    head->addWidget(close);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"hsnSearchField"_s);
    m_search->setPlaceholderText(u"Search by HSN code or description..."_s);
    m_search->setAccessibleName(u"Search by HSN code or description"_s);
    // No clear button in the field.
    m_search->setClearButtonEnabled(false);

    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(u"hsnList"_s);
    m_list->setAccessibleName(u"HSN codes"_s);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setAlternatingRowColors(true);
    connect(m_list, &QListView::clicked, this, &HsnSearchDialog::pickRow);
    connect(m_list, &QListView::activated, this, &HsnSearchDialog::pickRow);

    m_empty = new QLabel(u"No matching HSN codes found."_s, this);
    m_empty->setObjectName(u"hsnEmptyText"_s);
    m_empty->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);

    connect(m_search, &QLineEdit::textChanged, this, &HsnSearchDialog::filter);
    // Enter in the search field picks the highlighted row.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { pickRow(m_list->currentIndex()); });
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, close);
    // Fills the list before the dialog is shown, with whatever HsnCodes::filter gives for no text.
    filter(QString());
    m_search->setFocus();
}

void HsnSearchDialog::filter(const QString &text)
{
    // The model is rebuilt from scratch on each change, keeping it in the same order as
    // m_filtered.
    m_filtered = HsnCodes::filter(text);
    m_model->clear();
    for (const HsnInfo &h : m_filtered) {
        // Two lines per row; a rate of 18 reads "GST Slab: 18.0%".
        auto *item = new QStandardItem(h.code + u" - "_s + h.description + u"\nGST Slab: "_s +
                                       QString::number(h.gstRate, 'f', 1) + u"%"_s);
        // Screen readers get the code and description without the rate line.
        item->setData(QString(h.code + u" - "_s + h.description), Qt::AccessibleTextRole);
        m_model->appendRow(item);
    }
    m_list->setVisible(!m_filtered.isEmpty());
    m_empty->setVisible(m_filtered.isEmpty());
    // The first row becomes current, so Enter in the search field picks it without moving focus to
    // the list.
    if (!m_filtered.isEmpty())
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void HsnSearchDialog::pickRow(const QModelIndex &index)
{
    // Enter on an empty list passes an invalid index; this also refuses any row past m_filtered.
    if (!index.isValid() || index.row() >= m_filtered.size())
        return;
    m_picked = m_filtered.at(index.row());
    accept();
}

QCoro::Task<std::optional<HsnInfo>> HsnSearchDialog::pick(QWidget *parent)
{
    auto *dialog = new HsnSearchDialog(parent);
    std::optional<HsnInfo> result;
    // The pick is read when the dialog finishes; with no pick it stays empty.
    QObject::connect(dialog, &QDialog::finished, dialog, [&result, dialog] { result = dialog->picked(); });
    co_await DialogParts::showUntilClosed(dialog);
    co_return result;
}
