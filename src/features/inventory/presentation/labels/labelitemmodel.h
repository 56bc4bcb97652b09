#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class LabelSelection;

// The bulk label dialog's item list: one row per item the search and category filter let through,
// drawn by LabelItemDelegate. Choosing and quantities go through the model so that the rows and
// the dialog's counters change together.
class LabelItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LabelItemModel(LabelSelection &selection, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const LabelSelection &selection() const { return m_selection; }
    // Index into the selection's items of a row.
    int itemIndex(int row) const;

    QString currencySymbol() const { return m_currency; }
    void setCurrencySymbol(const QString &symbol);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // The filter changed: the rows are taken again.
    void reload();
    void toggleRow(int row);
    // Only a chosen item's quantity steps; +1 or −1, never below 1.
    void stepRow(int row, int delta);
    // Every row's choice may have changed (select all).
    void refreshAll();

signals:
    // The choice or a quantity changed.
    void selectionEdited();

private:
    LabelSelection &m_selection;
    QString m_currency;
    bool m_dark = false;
};

// Paints a row: checkbox, initial badge, name over code and category chip, price and, for a
// chosen item, its quantity stepper. A click on the stepper steps; a click elsewhere toggles.
class LabelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 60;
    static QRect minusRect(const QRect &row);
    static QRect plusRect(const QRect &row);

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
