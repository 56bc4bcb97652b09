#pragma once

#include <QAbstractListModel>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"

class DampedScrollView;
class LazyCardView;
class ProviderContainer;
class QLabel;
class QStackedWidget;

class QuotationListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(QList<Quotation> quotations);
    const Quotation &quotation(int row) const { return m_quotations[row]; }

private:
    QList<Quotation> m_quotations;
};

// The open estimates, newest first: create one, delete one, or hand one to the register.
class QuotationsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit QuotationsListScreen(ProviderContainer &container, QWidget *parent = nullptr);

    const QuotationListModel &quotations() const { return m_model; }
    LazyCardView *list() const { return m_list; }
    DampedScrollView *scrollView() const { return m_scroll; }
    bool isLoaded() const { return m_loaded; }

private:
    QCoro::Task<> reload();
    QCoro::Task<> create();
    QCoro::Task<> remove(Quotation quotation);
    void openInRegister(qint64 id);
    QWidget *makeCard(const Quotation &q);

    ProviderContainer &m_container;
    QuotationListModel m_model;
    bool m_loaded = false;
    quint64 m_generation = 0;
    QStackedWidget *m_body;
    QLabel *m_error;
    QLabel *m_count;
    LazyCardView *m_list;
    DampedScrollView *m_scroll;
};
