/*
 * Declares the estimates list screen and the list model it shows. The model keeps a plain list of
 * Quotation records, which reset replaces as a whole. The screen owns that model, its
 * dependencies, a stacked body, error and count labels, and a card view inside a damped scroll
 * view. Loading, creating and deleting run as coroutines, while opening an estimate in the
 * register needs only its id.
 */
#pragma once

#include <QAbstractListModel>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/database/records.h"
#include "core/providers/live.h"

class CurrencyNotifier;
class CustomerModuleNotifier;
class DampedScrollView;
class LazyCardView;
class QuotationRepository;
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
    // No bounds check: row must lie in [0, rowCount()).
    const Quotation &quotation(int row) const { return m_quotations[row]; }

private:
    QList<Quotation> m_quotations;
};

// What the estimates list works with; the repository is read when used (a restore replaces it).
struct QuotationsListScreenDeps
{
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    std::shared_ptr<CurrencyNotifier> currency;
    Live<QuotationRepository> quotations;
};

// The open estimates, newest first: create one, delete one, or hand one to the register.
class QuotationsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit QuotationsListScreen(QuotationsListScreenDeps deps, QWidget *parent = nullptr);

    const QuotationListModel &quotations() const { return m_model; }
    LazyCardView *list() const { return m_list; }
    DampedScrollView *scrollView() const { return m_scroll; }
    bool isLoaded() const { return m_loaded; }

private:
    QCoro::Task<> reload();
    QCoro::Task<> create();
    // Takes the record by value, so the coroutine frame holds its own copy across suspensions
    // instead of a reference into the model, which reset may replace meanwhile.
    QCoro::Task<> remove(Quotation quotation);
    void openInRegister(qint64 id);
    QWidget *makeCard(const Quotation &q);

    QuotationsListScreenDeps m_deps;
    QuotationListModel m_model;
    bool m_loaded = false;
    quint64 m_generation = 0;
    QStackedWidget *m_body;
    QLabel *m_error;
    QLabel *m_count;
    LazyCardView *m_list;
    DampedScrollView *m_scroll;
};
