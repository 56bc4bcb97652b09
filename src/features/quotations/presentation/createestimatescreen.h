#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/cartitem.h"
#include "core/providers/live.h"
#include "features/quotations/domain/estimatedraft.h"
#include "features/quotations/presentation/customestimatelinedialog.h"
#include "features/quotations/presentation/estimatepicker.h"

class CurrencyNotifier;
class CustomerModuleNotifier;
class EstimateLineEditor;
class ItemLookupRepository;
class QuotationRepository;
class ShopProfileNotifier;
class ThemeModeNotifier;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

// What the estimate builder works with. The repositories are read when used (a restore replaces
// them).
struct CreateEstimateScreenDeps
{
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ThemeModeNotifier> themeMode;
    // Whether the shop's prices hold their tax, read as each line is made.
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    Live<ItemLookupRepository> items;
    Live<QuotationRepository> quotations;
};

// Builds a new estimate from the active catalogue, custom lines, or the register's open bill, and
// saves it; closes with true after a save.
class CreateEstimateScreen : public QWidget
{
    Q_OBJECT
public:
    CreateEstimateScreen(CreateEstimateScreenDeps deps, std::optional<EstimateSeed> fromCart,
                         QWidget *parent = nullptr);

    const QList<CartItem> &lines() const;
    double estimateDiscount() const;
    const EstimatePickerModel &picker() const { return m_picker; }
    bool isCatalogueLoaded() const { return m_catalogueLoaded; }
    void setValidUntil(std::optional<QDateTime> date);

    void addItem(const Item &item);
    void addCustomLine(const CustomEstimateLine &line);

private:
    QVBoxLayout *buildPicker();
    QVBoxLayout *buildEstimate();
    QWidget *buildCustomerFields();
    void connectControls(QPushButton *closeButton);
    QCoro::Task<> start(std::optional<EstimateSeed> fromCart);
    QCoro::Task<> pickDate();
    QCoro::Task<> save();
    void refreshPicker();
    void close(bool saved);

    CreateEstimateScreenDeps m_deps;
    std::optional<QDateTime> m_validUntil;
    EstimateCatalogue m_catalogue;
    bool m_catalogueLoaded = false;
    bool m_saving = false;
    EstimatePickerModel m_picker;

    QLineEdit *m_title;
    QPushButton *m_date;
    QPushButton *m_clearDate;
    QLineEdit *m_customerName;
    QLineEdit *m_customerPhone;
    QWidget *m_customerFields;
    QLineEdit *m_search;
    QPushButton *m_customItem;
    QListView *m_pickerView;
    QLabel *m_pickerEmpty;
    EstimateLineEditor *m_lineEditor;
    QPushButton *m_close;
    QPushButton *m_save;
};
