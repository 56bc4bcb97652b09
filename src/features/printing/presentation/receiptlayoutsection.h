#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>

#include "features/printing/presentation/receiptlayoutpreview.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class ReceiptLayoutPreview;
class ShopProfileSaver;
struct ShopProfile;

// A receipt column name: a trimmed, non-blank text is handed on when the field loses focus or Enter
// is pressed; a blank one is ignored and the stored name stays.
class ReceiptColumnNameField : public QLineEdit
{
    Q_OBJECT
public:
    ReceiptColumnNameField(const QString &label, const QString &objectName, std::function<void(QString)> onCommit,
                           QWidget *parent = nullptr);
    // Takes a new stored value; the text follows it only when the value changed, so typing is kept
    // while other settings redraw the section.
    void setValue(const QString &value);
    void commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void(QString)> m_onCommit;
    QString m_value;
    bool m_hasValue = false;
};

// What the receipt layout section works with: the preview's values and the profile's saver.
struct ReceiptLayoutDeps
{
    ReceiptPreviewDeps preview;
    std::shared_ptr<ShopProfileSaver> saver;
};

// The receipt layout options of the shop profile with the live receipt preview beside them from
// 720 pixels, above them below that.
class ReceiptLayoutSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 720;

    ReceiptLayoutSection(ReceiptLayoutDeps deps, bool dark, QWidget *parent = nullptr);
    ~ReceiptLayoutSection() override;

    bool previewBeside() const { return m_beside; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCheckBox *addProfileSwitch(QBoxLayout *layout, const QString &title, const QString &explanation,
                                const QString &objectName, bool ShopProfile::*field,
                                QLabel **explanationLabel = nullptr);
    ReceiptColumnNameField *nameField(const QString &label, const QString &objectName, QString ShopProfile::*field);
    void arrange(int width);
    void refresh();

    ReceiptPreviewDeps m_values;
    bool m_dark;
    std::shared_ptr<ShopProfileSaver> m_saver;
    QBoxLayout *m_arrangement = nullptr;
    QWidget *m_previewPanel = nullptr;
    bool m_beside = false;

    QCheckBox *m_categoryWise = nullptr;
    QCheckBox *m_billModification = nullptr;
    ReceiptColumnNameField *m_itemCol = nullptr;
    ReceiptColumnNameField *m_totalCol = nullptr;
    ReceiptColumnNameField *m_qtyCol = nullptr;
    ReceiptColumnNameField *m_priceCol = nullptr;
    ReceiptColumnNameField *m_taxCol = nullptr;
    QCheckBox *m_showQty = nullptr;
    QCheckBox *m_showPrice = nullptr;
    QCheckBox *m_showTaxColumn = nullptr;
    QLabel *m_taxColumnExplanation = nullptr;
    QCheckBox *m_showTaxLine = nullptr;
    QCheckBox *m_showItemCount = nullptr;
    ReceiptColumnNameField *m_itemCountLabel = nullptr;
    QCheckBox *m_pricesIncludeTax = nullptr;
    QCheckBox *m_itemDecimals = nullptr;
};
