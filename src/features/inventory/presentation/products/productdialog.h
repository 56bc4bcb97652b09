#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "features/inventory/presentation/inventorydeps.h"

enum class ProductField;
struct ProductForm;
class ProductFields;
class ProductPicturePanel;
class QLabel;
class QPushButton;
class QScrollArea;

// Adds a product (without an item) or edits one: checked input, a picture suggested from the name
// or picked from disk, an HSN code from the built-in list. Save writes the row and closes; a refused
// or failed save shows its message beside the field it is about and keeps every field. Escape,
// Cancel, ✕ and the window's close close without writing; while a save runs they do nothing.
class ProductDialog : public QDialog
{
    Q_OBJECT
public:
    ProductDialog(ProductDialogDeps deps, std::optional<Item> item, QWidget *parent = nullptr);
    ~ProductDialog() override;

    // Shows the dialog window-modal and completes when it has closed.
    static QCoro::Task<> present(ProductDialogDeps deps, std::optional<Item> item, QWidget *parent);

    const std::optional<QString> &imagePath() const;
    const std::optional<QString> &suggestionKey() const;

    // The picture key a suggestion or best match is stored under: the trimmed code, or "ITEM-" and
    // the time in milliseconds.
    QString pictureKey() const;

signals:
    // A message was shown in the dialog (tests read it here).
    void messageShown(const QString &text);
    void saved(qint64 itemId);

private:
    QCoro::Task<> save();
    ProductForm form() const;
    QCoro::Task<> lookupHsn();
    void rebuildCategories();
    void applyProfile();
    void showMessage(ProductField field, const QString &text);
    void clearMessages();
    std::optional<QString> categoryName() const;
    std::optional<qint64> chosenCategoryId() const;

    ProductDialogDeps m_deps;
    std::optional<Item> m_item;
    bool m_saving = false;
    std::optional<qint64> m_pendingCategory;

    std::unique_ptr<ProductFields> m_fields;
    ProductPicturePanel *m_pictures;
    QLabel *m_saveError;
    QScrollArea *m_scroll;
    QPushButton *m_cancel;
    QPushButton *m_save;
    QWidget *m_close;
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
