#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/records.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/printing/domain/labelprintservice.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ProgressSpinner;

// Prints barcode labels for one catalogue item: a preview of the label as printed, the symbol type,
// the label size and 1 to 100 copies. Nothing is remembered between openings; the item is only read.
class LabelPrintDialog : public QDialog
{
    Q_OBJECT
public:
    LabelPrintDialog(LabelPrintDeps deps, Item item, QWidget *parent = nullptr);
    ~LabelPrintDialog() override;

    // Shows the dialog window-modal and completes when it has closed.
    static QCoro::Task<> present(LabelPrintDeps deps, Item item, QWidget *parent);

    LabelBarcodeType barcodeType() const { return m_type; }
    LabelSize labelSize() const { return m_size; }
    int copies() const { return m_copies; }
    bool isPrinting() const { return m_printing; }

    static constexpr int maxCopies = 100;

signals:
    // A bottom message was shown (tests read it here).
    void messageShown(const QString &text);

private:
    QFrame *buildPreviewCard(QWidget *content);
    void buildOptions(QWidget *content, QVBoxLayout *body);
    QCoro::Task<> printLabels();
    void setCopies(int copies);
    void refresh();
    void refreshPreview();
    // Why the chosen EAN-13 cannot carry the item's code, or none.
    std::optional<QString> eanRefusal() const;
    void showMessage(const QString &text, const QColor &background);

    LabelPrintDeps m_deps;
    const Item m_item;
    LabelBarcodeType m_type = LabelBarcodeType::code128;
    LabelSize m_size = LabelSize::medium;
    int m_copies = 1;
    bool m_printing = false;

    QLabel *m_price;
    QLabel *m_symbol;
    QFrame *m_symbolError;
    QLabel *m_symbolErrorText;
    QButtonGroup *m_types;
    QComboBox *m_sizeCombo;
    QToolButton *m_minus;
    QLabel *m_copiesLabel;
    QToolButton *m_plus;
    QPushButton *m_print;
    ProgressSpinner *m_spinner;
};
