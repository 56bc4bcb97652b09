#pragma once

#include <QWidget>

#include <optional>

#include "features/printing/domain/labelprintservice.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QToolButton;

// The options column of the bulk label dialog: the symbol type and label size, the default label
// count per item, a preview of a sample label and a summary of the run. It only reports choices;
// the dialog holds them and has the column show them.
class BulkLabelOptions : public QWidget
{
    Q_OBJECT
public:
    BulkLabelOptions(LabelBarcodeType type, LabelSize size, QWidget *parent = nullptr);

    // The column's controls in reading order.
    QList<QWidget *> tabChain() const;
    // `leftOut` names the chosen items the type cannot carry; it shows in place of the sample symbol.
    void showRun(int defaultQuantity, int selectedItems, int totalLabels, LabelBarcodeType type, LabelSize size,
                 const QString &currencySymbol, const std::optional<QString> &leftOut);

signals:
    void typeChosen(LabelBarcodeType type);
    void sizeChosen(LabelSize size);
    // -1 or +1 to the default count per item.
    void defaultStepped(int delta);

private:
    void buildPreviewAndSummary(QLayout *layout);
    void refreshPreview(LabelBarcodeType type, const std::optional<QString> &leftOut);

    std::optional<LabelBarcodeType> m_previewType;
    QButtonGroup *m_types;
    QButtonGroup *m_sizes;
    QToolButton *m_defaultMinus;
    QLabel *m_defaultQty;
    QToolButton *m_defaultPlus;
    QLabel *m_previewPrice;
    QLabel *m_previewSymbol;
    QFrame *m_previewLeftOut;
    QLabel *m_previewLeftOutText;
    QLabel *m_summaryItems;
    QLabel *m_summaryLabels;
    QLabel *m_summarySize;
    QLabel *m_summaryType;
};
