#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"

struct ProductForm;
class ProductPicturePanel;
class ProviderContainer;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Adds a product (without an item) or edits one: checked input, a picture suggested from the name
// or picked from disk, an HSN code from the built-in list. Save writes the row and closes; a refused
// or failed save shows its message and keeps every field. Escape and Cancel close without writing.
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
    // A bottom message was shown (tests read it here).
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
    void showMessage(const QString &text, bool error = true);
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
    QPushButton *m_cancel;
    QPushButton *m_save;
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
