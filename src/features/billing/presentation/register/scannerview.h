#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/register/scannersidebar.h"
#include "features/billing/presentation/register/serialinput.h"
#include "features/inventory/domain/catalogueindex.h"

class CartLinesModel;
class BillingPayActionsRow;
class CatalogueRowsModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;

// The scanner layout's entry pane: one scan field (codes, barcodes, parts of names) with its
// suggestions, and the open bill as a table with quantity steppers and remove buttons.
class ScannerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int suggestionLimit = 20;

    explicit ScannerView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                         const RegisterSaleRoads &sale, QWidget *parent = nullptr);

    QLineEdit *scanField() const { return m_field; }
    QListView *suggestions() const { return m_suggestions; }
    QTableView *table() const { return m_table; }
    CatalogueRowsModel *suggestionModel() const { return m_suggestionModel; }
    bool isLoaded() const { return m_index != nullptr; }
    bool isIdle() const { return m_input->isIdle(); }
    // The first matches of a text (trimmed, lower-cased) among the loaded items; none for an
    // empty text.
    std::vector<int> searchItems(const QString &text) const;
    // The "Manual" button's action (the manual item dialog).
    std::function<void()> onManual;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadItems();
    void submit();
    QCoro::Task<> handleSubmit(QString text);
    void addItemAndClear(int suggestionRow);
    void updateSuggestions(const QString &text);
    void placeSuggestions();
    void render();
    void tableClicked(const QModelIndex &index, const QPoint &pos);

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterCatalogue m_catalogue;
    RegisterSaleRoads m_sale;
    QLineEdit *m_field;
    QListView *m_suggestions;
    CatalogueRowsModel *m_suggestionModel;
    QStackedWidget *m_body;
    QTableView *m_table;
    CartLinesModel *m_lines;
    std::shared_ptr<const CatalogueIndex> m_index;
    // Why the catalogue could not be read; empty once it is.
    QString m_loadFailure;
    SerialInput *m_input = nullptr;
};
