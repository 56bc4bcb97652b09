#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"
#include "features/customers/presentation/customerscreensdeps.h"

class ErrorRetryPane;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class ProgressSpinner;

// The loaded customers, one row each.
class CustomerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PhoneRole = Qt::UserRole + 1, SpendRole, VisitsRole, InitialsRole, IdRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Takes these rows in place of the loaded ones: rows that differ change in place, rows beyond
    // the shorter list are inserted or removed; rows already as given send no signal.
    void replace(QList<Customer> customers);
    void append(const QList<Customer> &customers);
    const QList<Customer> &customers() const { return m_customers; }
    void setCurrencySymbol(const QString &symbol);

private:
    QList<Customer> m_customers;
    QString m_symbol;
};

// The shop's customers in pages of 40 by name, searched by name or phone on every keystroke; only
// the newest reload counts. Leads to the form and to a customer's detail.
class CustomerListScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pageSize = 40;
    static constexpr int scrollThreshold = 240;

    explicit CustomerListScreen(CustomerScreensDeps deps, QWidget *parent = nullptr);

    const CustomerListModel &model() const { return m_model; }
    qint64 totalCount() const { return m_total; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }

private:
    QCoro::Task<> refresh();
    QCoro::Task<> loadMore();
    QCoro::Task<> openCustomer(qint64 id);
    QCoro::Task<> addCustomer();
    void onScroll();
    void render();
    // No row selected or current, the list scrolled to its top.
    void showFromTheStart();

    CustomerScreensDeps m_deps;
    CustomerListModel m_model;
    qint64 m_total = 0;
    bool m_loading = true;
    // The list (or its empty page) shows a search's answer: a reload keeps it until the new answer
    // replaces it. Without one (the first read, or after a failed one) the spinner shows meanwhile.
    bool m_answered = false;
    bool m_loadingMore = false;
    QString m_error;
    // Bumped by every reload: answers of an older reload, and pages asked for before it, are dropped.
    quint64 m_generation = 0;
    QString m_lastQuery;
    bool m_pageOpen = false;

    QLabel *m_subtitle;
    QLineEdit *m_search;
    QStackedWidget *m_body;
    ErrorRetryPane *m_errorPane;
    QListView *m_list;
    ProgressSpinner *m_moreSpinner;
};
