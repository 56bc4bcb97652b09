#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/inventory/domain/labelselection.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/inventory/presentation/labels/labelprinter.h"
#include "features/printing/domain/labelprintservice.h"

class BulkLabelOptions;
class BulkLabelRunStrips;
class LabelItemModel;
class ProgressSpinner;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// Prints labels for many items at once, item by item on the printer or as one A4 sticker sheet:
// items chosen from the whole catalogue with search and a category filter, a label count per item
// (a default with per-item overrides), the symbol type and the label size. The catalogue is read
// once per opening; nothing is remembered between openings.
class BulkLabelPrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BulkLabelPrintDialog(LabelPrintDeps deps, QWidget *parent = nullptr);
    ~BulkLabelPrintDialog() override;

    // Shows the dialog window-modal over the whole window and completes when it has closed.
    static QCoro::Task<> present(LabelPrintDeps deps, QWidget *parent);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const LabelSelection &selection() const { return m_selection; }
    LabelBarcodeType barcodeType() const { return m_type; }
    LabelSize labelSize() const { return m_size; }
    int printedCount() const { return m_printed; }
    int totalCount() const { return m_total; }
    const std::optional<QString> &errorText() const { return m_error; }

    void done(int result) override;

signals:
    // The catalogue was read and is shown.
    void loaded();
    // A print run or an export ended.
    void runFinished();

private:
    QCoro::Task<> loadData();
    // The items a print or an export runs over, and those it leaves out: none while one runs.
    LabelRunItems itemsToRun() const;
    void updateLeftOut();
    QCoro::Task<> startPrint();
    QCoro::Task<> startExportPdf();
    void toggleAll();
    QVBoxLayout *buildListColumn(QWidget *content);
    void refresh();
    void refreshBottom();

    LabelPrintDeps m_deps;
    LabelSelection m_selection;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    LabelBarcodeType m_type = LabelBarcodeType::code128;
    LabelSize m_size = LabelSize::medium;
    int m_printed = 0;
    int m_total = 0;
    std::optional<QString> m_error;
    // The chosen items the chosen type leaves out, named.
    std::optional<QString> m_leftOut;

    LabelItemModel *m_model;
    QToolButton *m_close;
    QPushButton *m_pdf;
    QPushButton *m_print;
    QStackedWidget *m_body;
    QCheckBox *m_all;
    QLabel *m_selectedText;
    QLineEdit *m_search;
    QComboBox *m_category;
    QStackedWidget *m_listStack;
    QTableView *m_list;
    BulkLabelOptions *m_options;
    BulkLabelRunStrips *m_strips;
};
