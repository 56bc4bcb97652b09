#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"

enum class ProductField;
struct ProductForm;
class ProductPicturePanel;
class ProviderContainer;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// Adds a product (without an item) or edits one: checked input, a picture suggested from the name
// or picked from disk, an HSN code from the built-in list. Save writes the row and closes; a refused
// or failed save shows its message beside the field it is about and keeps every field. Escape and
// Cancel close without writing.
class ProductDialog : public QDialog
{
    Q_OBJECT
public:
    ProductDialog(ProviderContainer &container, std::optional<Item> item, QWidget *parent = nullptr);
    ~ProductDialog() override;

    // Shows the dialog window-modal and completes when it has closed.
    static QCoro::Task<> present(ProviderContainer &container, std::optional<Item> item, QWidget *parent);

    const std::optional<QString> &imagePath() const;
    const std::optional<QString> &suggestionKey() const;
    bool isSaving() const { return m_saving; }

    // The picture key a suggestion or best match is stored under: the trimmed code, or "ITEM-" and
    // the time in milliseconds.
    QString pictureKey() const;

signals:
    // A message was shown in the dialog (tests read it here).
    void messageShown(const QString &text);
    void saved(qint64 itemId);

private:
    void buildFieldSections(QWidget *content, QVBoxLayout *left);
    void fillFields();
    QCoro::Task<> save();
    ProductForm form() const;
    QCoro::Task<> lookupHsn();
    void rebuildCategories();
    void applyProfile();
    // Puts a red line under the input, which a message for that field is then shown on.
    void addMessageLine(QWidget *box, ProductField field, QWidget *input, const QString &objectName);
    void showMessage(ProductField field, const QString &text);
    void clearMessages();
    std::optional<QString> categoryName() const;
    std::optional<qint64> chosenCategoryId() const;

    ProviderContainer &m_container;
    std::optional<Item> m_item;
    bool m_saving = false;
    std::optional<qint64> m_pendingCategory;

    QLineEdit *m_name;
    QLineEdit *m_code;
    QComboBox *m_category;
    QFrame *m_stockRow;
    QCheckBox *m_unlimited;
    QLineEdit *m_price;
    QLineEdit *m_stock;
    QFrame *m_taxSection;
    QLineEdit *m_tax;
    QLineEdit *m_hsn;
    QToolButton *m_hsnLookup;
    QCheckBox *m_includesTax;
    QLineEdit *m_discountPercent;
    QLineEdit *m_discountAmount;
    ProductPicturePanel *m_pictures;
    QLabel *m_saveError;
    QScrollArea *m_scroll;
    QPushButton *m_cancel;
    QPushButton *m_save;
    struct FieldMessage
    {
        ProductField field;
        QWidget *input;
        QLabel *line;
    };
    std::vector<FieldMessage> m_fieldMessages;
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
