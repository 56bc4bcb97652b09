#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/http.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/domain/offimportresult.h"
#include "features/inventory/presentation/inventorydeps.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;

// What the import dialog shows besides the product: the shop's currency and its categories.
struct OffImportDialogDeps
{
    std::shared_ptr<CurrencyNotifier> currency;
    Live<CategoryListWatcher> categories;
};

// Asks the cashier to confirm a product found online before it is saved: the shop's price, the
// name, the category and the stock mode. Only its own close, "Cancel" (or Esc) and a valid
// confirmation end it.
class OffProductImportDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int nameLimit = 100;
    static constexpr int pictureSize = 120;

    OffProductImportDialog(OffImportDialogDeps deps, qint64 defaultCategoryId, OffProduct product,
                           QWidget *parent = nullptr);

    std::optional<OffImportResult> importResult() const { return m_result; }
    // Checks the entries in order (price, category, name); shows the first failure or accepts.
    void confirm();

private:
    void buildProduct(QVBoxLayout *column);
    void buildNameAndPrice(QVBoxLayout *column);
    void buildCategoryAndStock(QVBoxLayout *column);
    QLayout *buildButtons();
    QCoro::Task<> loadPicture(QString url);
    void renderCategories();

    OffImportDialogDeps m_deps;
    OffProduct m_product;
    std::optional<qint64> m_categoryId;
    std::optional<OffImportResult> m_result;
    HttpClient m_http;
    QLabel *m_picture = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameCount = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_category = nullptr;
    QCheckBox *m_unlimited = nullptr;
    QLabel *m_error = nullptr;
};

// Shows the dialog over `parent` with the category preselected; the confirmed values, or none when
// the cashier closed it.
QCoro::Task<std::optional<OffImportResult>> showOffProductImportDialog(OffImportDialogDeps deps, QWidget *parent,
                                                                       qint64 defaultCategoryId, OffProduct product);
