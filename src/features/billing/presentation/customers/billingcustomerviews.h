#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/database/records.h"
#include "features/billing/presentation/billingviewdeps.h"

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QVBoxLayout;

// The sheet in which the cashier finds, adds, attaches or detaches the bill's customer. It covers
// the bottom of the window (55 % high at first, dragged between 35 % and 90 %) over a shade that
// keeps the rest of the window from input; Esc and the shade close it.
class BillingCustomerPickerSheet : public QWidget
{
    Q_OBJECT
public:
    // Covers the window of `context`, the view that opens it.
    BillingCustomerPickerSheet(BillingCustomerDeps deps, QWidget *context);

    // Whether a sheet is open over the window of `widget`.
    static bool isOpenOver(const QWidget *widget);

    static constexpr int pageSize = 50;
    static constexpr double initialHeight = 0.55;
    static constexpr double minHeight = 0.35;
    static constexpr double maxHeight = 0.9;

    double heightFraction() const { return m_fraction; }
    void setHeightFraction(double fraction);
    // The customers listed now.
    QList<Customer> customers() const { return m_customers; }
    bool isLoading() const { return m_loading; }

    void select(const Customer &customer);
    void clear();
    QCoro::Task<> addNew();
    void closeSheet();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QVBoxLayout *buildPanel();
    QLayout *buildHeader();
    void buildChoice(QVBoxLayout *column);
    QWidget *buildResults();
    QCoro::Task<> load(QString query);
    void place();
    void renderList();
    void renderSelected();

    BillingCustomerDeps m_deps;
    QWidget *m_window;
    QPointer<QWidget> m_context;
    QWidget *m_panel = nullptr;
    QWidget *m_handle = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_selectedChip = nullptr;
    QLabel *m_selectedText = nullptr;
    QStackedWidget *m_results = nullptr;
    QLabel *m_message = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<Customer> m_customers;
    bool m_loading = true;
    std::optional<QString> m_error;
    double m_fraction = initialHeight;
    int m_dragStartY = -1;
    double m_dragStartFraction = 0;
    bool m_closing = false;
};

// Opens the picker sheet over the window of `context`; completes when it closes.
QCoro::Task<> showBillingCustomerPicker(BillingCustomerDeps deps, QWidget *context);

// A customer as one line: name and phone.
QString billingCustomerLine(const Customer &customer);
