/*
 * Runs each list model through a short script of changes while Qt's QAbstractItemModelTester
 * watches it, and fails the test on any complaint the checker logs. Each entry of kModels builds a
 * Subject: the model, the changes that drive it, and anything the model reads that must outlive
 * it. The test applies the first change before the checker attaches and requires at least one row,
 * then attaches the checker in Warning mode and applies the remaining changes in order.
 * ModelCheckFailures, alive for the whole test, turns the checker's logged warnings into gtest
 * failures and passes every other message to the handler installed before it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/database/cartitem.h"
#include "core/database/records.h"
#include "features/billing/presentation/cart/cartlines.h"
#include "features/billing/presentation/register/cataloguerows.h"
#include "features/customers/presentation/billhistorymodel.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "features/inventory/domain/catalogueindex.h"
#include "features/inventory/domain/labelselection.h"
#include "features/inventory/presentation/labels/labelitemmodel.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "features/inventory/presentation/products/reorderlistmodel.h"
#include "features/purchases/presentation/purchaseordersscreen.h"
#include "features/quotations/presentation/estimatepicker.h"
#include "features/quotations/presentation/quotationslistscreen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every complaint of Qt's model checker fails the running test instead of only being printed.
class ModelCheckFailures
{
public:
    // A Qt message handler is a plain function pointer with no instance, so the handler it
    // replaces is kept in a static member, both for forwarding and for the restore in the
    // destructor.
    ModelCheckFailures() { s_previous = qInstallMessageHandler(&ModelCheckFailures::handle); }
    // Puts the earlier handler back, so messages logged after this test are no longer turned into
    // failures.
    ~ModelCheckFailures() { qInstallMessageHandler(s_previous); }
    // Copying is deleted so that one object owns both the install and the matching restore.
    ModelCheckFailures(const ModelCheckFailures &) = delete;
    ModelCheckFailures &operator=(const ModelCheckFailures &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // A message from the checker's category with a type of at least QtWarningMsg becomes a
        // failure of the running test; anything else goes to the earlier handler, if there was
        // one, so ordinary logging is unchanged.
        if (qstrcmp(context.category, "qt.modeltest") == 0 && type >= QtWarningMsg)
            ADD_FAILURE() << message.toStdString();
        else if (s_previous)
            s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
};

// Codes come out as "C-" plus the id, and the category defaults to 1, so only items given a
// category, like Coffee and Sugar below, land in category 2.
Item item(qint64 id, const QString &name, double price, qint64 categoryId = 1)
{
    return Item{.id = id, .name = name, .code = u"C-"_s + QString::number(id), .categoryId = categoryId, .price = price};
}

const QList<Item> kItems{item(1, u"Tea"_s, 10), item(2, u"Coffee"_s, 25.5, 2), item(3, u"Rusk"_s, 40),
                         item(4, u"Sugar"_s, 52, 2)};
const QList<Category> kCategories{Category{.id = 1, .name = u"Drinks"_s}, Category{.id = 2, .name = u"Grocery"_s}};

// Each pair is a position in kItems and a quantity, so {{0, 3}, {1, 2}} is three Tea and two
// Coffee.
QList<CartItem> cart(std::initializer_list<std::pair<int, qint64>> lines)
{
    QList<CartItem> out;
    for (const auto &[at, quantity] : lines)
        out.append(CartItem{kItems.at(at), quantity});
    return out;
}

// The phone number and visit count both follow from the id, so customers with different ids also
// differ in those columns.
Customer customer(qint64 id, const QString &name, double spend)
{
    return Customer{
        .id = id, .name = name, .phone = u"98450"_s + QString::number(id), .totalSpend = spend, .visitCount = id};
}

// Ids run from 1 to count and totals are ten times the id, so bills(3) gives totals of 10, 20 and
// 30.
QList<Bill> bills(int count)
{
    QList<Bill> out;
    for (int i = 1; i <= count; ++i)
        out.append(Bill{.id = i, .totalAmount = 10.0 * i});
    return out;
}

// The supplier name is optional so that cards with and without a name can both be shown; every
// card carries the same single line.
PurchaseOrderCard order(qint64 id, std::optional<QString> supplier)
{
    PurchaseOrderCard card;
    card.order.id = id;
    card.order.supplierId = 7;
    card.supplierName = std::move(supplier);
    card.lines = {{u"Tea"_s, 4, 9.5}};
    return card;
}

Quotation quotation(qint64 id, const QString &title)
{
    return Quotation{.id = id, .title = title, .totalAmount = 100.0 * id};
}

// One model, what it reads besides its own rows, and the changes it is driven through in turn: the
// first fills it with a few rows before the checker watches, the others run under the checker.
struct Subject
{
    // Declared before model, so it is destroyed after the model and stays valid for the model's
    // whole life.
    std::shared_ptr<void> readsFrom;
    std::unique_ptr<QAbstractItemModel> model;
    // These callables capture the model by reference; that stays valid because the model sits
    // behind a unique_ptr and its address does not change when the pointer moves.
    std::vector<std::function<void()>> changes;
};

template <class M> Subject subject(std::unique_ptr<M> model, std::function<std::vector<std::function<void()>>(M &)> changes,
                                   std::shared_ptr<void> readsFrom = {})
{
    Subject s;
    // The changes are built from *model before ownership moves into the Subject; moving the
    // unique_ptr leaves the object where it is.
    s.changes = changes(*model);
    s.model = std::move(model);
    s.readsFrom = std::move(readsFrom);
    return s;
}

struct ModelCase
{
    const char *name;
    std::function<Subject()> make;
};

// gtest prints a parameter through this overload, so failure messages show the case name instead
// of raw bytes.
void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << c.name;
}

// One model class in two column layouts. Its changes cover an edited line, an appended line, a
// reordered and shorter cart, and an empty cart.
Subject cartLines(bool tableColumns)
{
    return subject<CartLinesModel>(std::make_unique<CartLinesModel>(tableColumns), [](CartLinesModel &m) {
        return std::vector<std::function<void()>>{
            [&m] { m.setLines(cart({{0, 1}, {1, 2}, {2, 1}})); },
            [&m] { m.setLines(cart({{0, 3}, {1, 2}, {2, 1}})); }, // one line changes
            [&m] { m.setLines(cart({{0, 3}, {1, 2}, {2, 1}, {3, 1}})); }, // one appended
            [&m] { m.setLines(cart({{3, 1}, {0, 3}})); }, // another order and fewer
            [&m] { m.setLines({}); },
        };
    });
}

const ModelCase kModels[] = {
    {"CartPanelLines", [] { return cartLines(false); }},
    {"ScannerTableLines", [] { return cartLines(true); }},
    {"CatalogueRows",
     [] {
         // The index is captured by each change that uses it, so it lives as long as those
         // changes; the last change passes nullptr to clear the rows.
         auto index = std::make_shared<const CatalogueIndex>(kItems);
         return subject<CatalogueRowsModel>(std::make_unique<CatalogueRowsModel>(), [index](CatalogueRowsModel &m) {
             return std::vector<std::function<void()>>{
                 [&m, index] { m.setRows(index, std::nullopt); },
                 [&m, index] { m.setRows(index, std::vector<int>{1, 3}); },
                 [&m] { m.setRows(nullptr, std::nullopt); },
             };
         });
     }},
    {"BillHistory",
     [] {
         return subject<BillHistoryModel>(std::make_unique<BillHistoryModel>(), [](BillHistoryModel &m) {
             return std::vector<std::function<void()>>{
                 // More than a slice: the checker asks for the rest as a view would. This Qt's checker
                 // asks for more rows from inside its own reset handler, before it counts the reset
                 // as done, so a reset past a slice is made only before it watches.
                 [&m] { m.reset(bills(BillHistoryModel::sliceSize + 2), u"₹"_s); },
                 [&m] {
                     // Fetches until canFetchMore reports nothing left, so every slice past the
                     // first is loaded while the checker watches.
                     while (m.canFetchMore({}))
                         m.fetchMore({});
                 },
                 [&m] { m.reset(bills(3), u"₹"_s); },
                 [&m] { m.reset({}, u"$"_s); },
             };
         });
     }},
    {"CustomerList",
     [] {
         return subject<CustomerListModel>(std::make_unique<CustomerListModel>(), [](CustomerListModel &m) {
             const Customer asha = customer(1, u"Asha"_s, 1200);
             const Customer ravi = customer(2, u"Ravi"_s, 300);
             const Customer meena = customer(3, u"Meena"_s, 90);
             return std::vector<std::function<void()>>{
                 [&m, asha, ravi] { m.replace({asha, ravi}); },
                 [&m, asha, meena, ravi] { m.replace({asha, meena, ravi}); }, // one changes, one more
                 [&m, meena] { m.replace({meena}); },
                 [&m, asha, ravi] { m.append({asha, ravi}); },
                 [&m] { m.setCurrencySymbol(u"₹"_s); },
                 [&m] { m.replace({}); },
             };
         });
     }},
    {"LabelItems",
     [] {
         // The model is built on *selection, and selection is also passed as readsFrom so it
         // outlives the model. The changes alter the selection directly and then tell the model to
         // reload or refresh.
         auto selection = std::make_shared<LabelSelection>();
         selection->setCatalogue(kItems, kCategories);
         return subject<LabelItemModel>(
             std::make_unique<LabelItemModel>(*selection),
             [selection](LabelItemModel &m) {
                 return std::vector<std::function<void()>>{
                     [&m] { m.reload(); },
                     [&m] { m.toggleRow(1); },
                     [&m] { m.stepRow(1, +1); },
                     [&m, selection] {
                         selection->setSearch(u"su"_s);
                         m.reload();
                     },
                     [&m, selection] {
                         selection->toggleAllFiltered();
                         m.refreshAll();
                     },
                     [&m] { m.setCurrencySymbol(u"₹"_s); },
                     [&m] { m.setDark(true); },
                 };
             },
             selection);
     }},
    {"ProductTable",
     [] {
         return subject<ProductTableModel>(std::make_unique<ProductTableModel>(), [](ProductTableModel &m) {
             return std::vector<std::function<void()>>{
                 [&m] { m.setItems(kItems.mid(0, 3)); },
                 [&m] { m.setCategories(kCategories, true); },
                 [&m] { m.setStockShown(false); }, // a column less
                 [&m] { m.setCurrencySymbol(u"₹"_s); },
                 [&m] { m.setStockShown(true); },
                 [&m] { m.setItems(kItems.mid(2)); },
             };
         });
     }},
    {"ReorderList",
     [] {
         return subject<ReorderListModel>(std::make_unique<ReorderListModel>(), [](ReorderListModel &m) {
             return std::vector<std::function<void()>>{
                 [&m] { m.setItems(kItems, {{1, u"Drinks"_s}}, true, u"₹"_s); },
                 [&m] { m.moveItem(0, 4); },
                 [&m] { m.moveItem(3, 1); },
                 [&m] {
                     // Takes row 2 as drag data and drops it at row 0 with a move, so reordering
                     // also runs through the drag-and-drop path and not only through moveItem. The
                     // unique_ptr deletes the data after the drop.
                     const std::unique_ptr<QMimeData> dragged(m.mimeData({m.index(2)}));
                     m.dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {});
                 },
                 [&m] { m.setItems(kItems.mid(1, 2), {}, false, u"$"_s); },
             };
         });
     }},
    {"PurchaseOrders",
     [] {
         return subject<PurchaseOrderListModel>(std::make_unique<PurchaseOrderListModel>(),
                                                [](PurchaseOrderListModel &m) {
                                                    return std::vector<std::function<void()>>{
                                                        [&m] { m.reset({order(2, u"Acme"_s), order(1, {})}); },
                                                        [&m] { m.reset({order(3, {})}); },
                                                    };
                                                });
     }},
    {"EstimatePicker",
     [] {
         return subject<EstimatePickerModel>(std::make_unique<EstimatePickerModel>(), [](EstimatePickerModel &m) {
             return std::vector<std::function<void()>>{
                 [&m] { m.reset(kItems, u"₹"_s); },
                 [&m] { m.reset(kItems.mid(3), u"$"_s); },
             };
         });
     }},
    {"Quotations",
     [] {
         return subject<QuotationListModel>(std::make_unique<QuotationListModel>(), [](QuotationListModel &m) {
             return std::vector<std::function<void()>>{
                 [&m] { m.reset({quotation(2, u"Wedding order"_s), quotation(1, u"Office tea"_s)}); },
                 [&m] { m.reset({}); },
             };
         });
     }},
};

class ListModels : public ::testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P(ListModels, KeepQtsModelRulesThroughEveryChange)
{
    // Declared before the checker, so the checker's complaints are caught from its construction
    // on, and the earlier handler comes back only after the checker is gone.
    const ModelCheckFailures failures;
    Subject s = GetParam().make();
    // The first change fills the model before the checker attaches; the assertion makes sure the
    // checker starts with rows to examine.
    s.changes.front()();
    ASSERT_GT(s.model->rowCount(), 0);
    // Warning mode logs each complaint instead of stopping the process, which lets the handler
    // above report it as a test failure.
    const QAbstractItemModelTester tester(s.model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    for (size_t i = 1; i < s.changes.size(); ++i) {
        // Tags any failure with the index of the change that caused it.
        SCOPED_TRACE(i);
        s.changes[i]();
    }
}

// Each instance is named after its case, so a failing model is named in the test list.
INSTANTIATE_TEST_SUITE_P(EveryModel, ListModels, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<ModelCase> &info) { return std::string(info.param.name); });
