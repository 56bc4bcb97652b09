#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include "core/database/records.h"

// A customer's bills, newest first, handed to the view a slice at a time as it scrolls.
class BillHistoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int sliceSize = 100;
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, DetailRole, AmountRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void reset(QList<Bill> bills, QString currencySymbol);
    qsizetype totalCount() const { return m_bills.size(); }

private:
    QList<Bill> m_bills;
    QString m_symbol;
    int m_shown = 0;
};

// Paints a history row: the bill label over its date and payment mode, the amount and a chevron.
class BillHistoryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {300, 52}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
