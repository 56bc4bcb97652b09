#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/cartitem.h"
#include "features/quotations/domain/estimatedraft.h"

class ProviderContainer;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

// The picker's rows: at most 80 catalogue items.
class EstimatePickerModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The stored picture's path, null when the item has none.
    static constexpr int ImagePathRole = Qt::UserRole + 3;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(QList<Item> items, QString currencySymbol);
    const Item &item(int row) const { return m_items[row]; }

private:
    QList<Item> m_items;
    QString m_symbol;
};

// A free-text line for one estimate: description, unit price, tax and quantity.
struct CustomEstimateLine
{
    QString name;
    double price = 0.0;
    qint64 quantity = 1;
    double taxPercent = 0.0;
};

// Shows the custom line dialog over `parent`; none when cancelled.
QCoro::Task<std::optional<CustomEstimateLine>> showAddCustomEstimateLineDialog(QWidget *parent, bool dark);

// Builds a new estimate from the active catalogue, custom lines, or the register's open bill, and
// saves it; closes with true after a save.
class CreateEstimateScreen : public QWidget
{
    Q_OBJECT
public:
    CreateEstimateScreen(ProviderContainer &container, std::optional<EstimateSeed> fromCart,
                         QWidget *parent = nullptr);

    const QList<CartItem> &lines() const { return m_lines; }
    double estimateDiscount() const { return m_discount; }
    const EstimatePickerModel &picker() const { return m_picker; }
    bool isCatalogueLoaded() const { return m_catalogueLoaded; }
    bool isSaving() const { return m_saving; }
    void setValidUntil(std::optional<QDateTime> date);

    void addItem(const Item &item);
    void changeQuantity(qsizetype line, qint64 delta);
    void addCustomLine(const CustomEstimateLine &line);

private:
    QCoro::Task<> start(std::optional<EstimateSeed> fromCart);
    QCoro::Task<> addCustom();
    QCoro::Task<> pickDate();
    QCoro::Task<> save();
    void refreshPicker();
    void renderLines();
    void close(bool saved);
    QString money(double amount) const;

    ProviderContainer &m_container;
    QList<CartItem> m_lines;
    double m_discount = 0.0;
    std::optional<QDateTime> m_validUntil;
    EstimateCatalogue m_catalogue;
    bool m_catalogueLoaded = false;
    bool m_saving = false;
    qint64 m_nextCustomId = -1;
    EstimatePickerModel m_picker;

    QLineEdit *m_title;
    QPushButton *m_date;
    QPushButton *m_clearDate;
    QLineEdit *m_customerName;
    QLineEdit *m_customerPhone;
    QWidget *m_customerFields;
    QLineEdit *m_search;
    QListView *m_pickerView;
    QLabel *m_pickerEmpty;
    QVBoxLayout *m_lineCards;
    QLabel *m_noLines;
    QLabel *m_subtotal;
    QLabel *m_discountRow;
    QLabel *m_tax;
    QLabel *m_total;
    QPushButton *m_save;
};
