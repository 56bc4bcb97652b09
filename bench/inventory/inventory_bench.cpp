// The catalogue at 20,000 items (ZEMBIRA_BENCH_ITEMS, e.g. 200000), a fifth with stored pictures,
// in a real database file: the products list and search beside the same SQL through bare SQLite,
// saving the order of the whole catalogue beside the same updates through bare SQLite, the products
// screen from creation to a painted table (in a warm container, and first in a fresh one beside a
// plain Qt table), from a keystroke to the repainted table and key by key through a typed word (one
// that matches and one that matches nothing) beside a plain Qt table, a scroll step, the reorder
// list's load, the bulk label dialog's opening and search keystrokes, storing a 4000 × 3000 photo,
// and ranking one name.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "baresqlite.h"
#include "inturn.h"
#include "widgetsbenchmain.h"
#include "app/screendeps.h"
#include "core/database/appdatabase.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/inventoryrepository.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemorder.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/domain/itemimagecatalog.h"
#include "features/inventory/presentation/labels/bulklabelprintdialog.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "features/inventory/presentation/products/reorderlistmodel.h"

namespace {

int itemCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZEMBIRA_BENCH_ITEMS", &ok);
    return ok && n > 0 ? n : 20000;
}

QString benchDir()
{
    const QString dir = qEnvironmentVariableIsEmpty("ZEMBIRA_BENCH_DIR") ? QStringLiteral("/tmp/zembira-bench")
                                                                         : qEnvironmentVariable("ZEMBIRA_BENCH_DIR");
    QDir().mkpath(dir);
    return dir;
}

// The shop's file, generated once per size and kept: 40 categories, every fifth item with one of
// a few stored pictures.
QString shopFile()
{
    static const QString path = [] {
        const int n = itemCount();
        const QString file = benchDir() + QStringLiteral("/inventory-v1-%1.sqlite").arg(n);
        if (QFile::exists(file))
            return file;
        const QString pictures = benchDir() + QStringLiteral("/inventory-pictures");
        QDir().mkpath(pictures);
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            QImage img(400, 400, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 40, 120, 220));
            const QString f = pictures + QStringLiteral("/p%1.jpg").arg(i);
            img.save(f, "JPEG", 80);
            files << f;
        }
        const QString tmp = file + QStringLiteral(".tmp");
        QFile::remove(tmp);
        {
            AppDatabase db(tmp);
            auto fill = [n, files](Connection &c) {
                for (int k = 0; k < 40; ++k)
                    c.categories().insert(
                        CategoriesCompanion::insert(QStringLiteral("Category %1").arg(k, 2, 10, QLatin1Char('0'))));
                for (int i = 0; i < n; ++i) {
                    ItemsCompanion item =
                        ItemsCompanion::insert(QStringLiteral("Product %1").arg(i), 1 + i % 40, 10.0 + i % 500);
                    item.code = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
                    item.sortOrder = i / 40;
                    item.stockQty = i % 50;
                    if (i % 5 == 0)
                        item.imagePath = files[i % files.size()];
                    c.items().insert(item);
                }
            };
            awaitTask(db.transaction(std::move(fill)));
            awaitTask(db.close());
        }
        QFile::rename(tmp, file);
        return file;
    }();
    return path;
}

QString scratch(const QString &name)
{
    const QString copy = benchDir() + u'/' + name;
    QFile::remove(copy);
    QFile::copy(shopFile(), copy);
    return copy;
}

Item bareItem(sqlite3_stmt *s)
{
    auto text = [s](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    };
    auto optText = [&](int c) {
        return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt : std::optional(text(c));
    };
    Item i;
    i.id = sqlite3_column_int64(s, 0);
    i.name = text(1);
    i.code = optText(2);
    i.categoryId = sqlite3_column_int64(s, 3);
    i.price = sqlite3_column_double(s, 4);
    i.taxPercent = sqlite3_column_double(s, 5);
    i.discountPercent = sqlite3_column_double(s, 6);
    i.discountAmount = sqlite3_column_double(s, 7);
    i.hsnCode = optText(8);
    i.imagePath = optText(9);
    i.stockQty = sqlite3_column_int64(s, 10);
    i.unlimitedStock = sqlite3_column_int64(s, 11) != 0;
    i.isActive = sqlite3_column_int64(s, 12) != 0;
    i.sortOrder = sqlite3_column_int64(s, 13);
    i.priceIncludesTax = sqlite3_column_int64(s, 14) != 0;
    return i;
}

void BM_ProductsList(benchmark::State &state, bool ours)
{
    const QString file = shopFile();
    if (ours) {
        AppDatabase db(file);
        for (auto _ : state) {
            auto q = [](Connection &c) {
                return c.items().select().orderBy(QStringLiteral("category_id, sort_order, id")).limit(2000).get();
            };
            benchmark::DoNotOptimize(awaitTask(db.run(std::move(q))));
        }
        awaitTask(db.close());
    } else {
        BareSqlite bare(file);
        for (auto _ : state) {
            QList<Item> rows;
            sqlite3_stmt *s =
                bare.stmt("SELECT * FROM \"items\" ORDER BY category_id, sort_order, id LIMIT ? OFFSET ?");
            sqlite3_bind_int64(s, 1, 2000);
            sqlite3_bind_int64(s, 2, 0);
            while (bare.step(s))
                rows.append(bareItem(s));
            benchmark::DoNotOptimize(rows);
        }
    }
}
BENCHMARK_CAPTURE(BM_ProductsList, ours, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_ProductsList, bare, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The whole catalogue as the bulk label dialog reads it.
void BM_LoadCatalogue(benchmark::State &state, bool ours)
{
    const QString file = shopFile();
    if (ours) {
        AppDatabase db(file);
        for (auto _ : state)
            benchmark::DoNotOptimize(awaitTask(InventoryRepository::loadCatalogue(db)));
        awaitTask(db.close());
    } else {
        BareSqlite bare(file);
        for (auto _ : state) {
            QList<Item> rows;
            sqlite3_stmt *s = bare.stmt("SELECT * FROM \"items\"");
            while (bare.step(s))
                rows.append(bareItem(s));
            QList<Category> categories;
            sqlite3_stmt *c = bare.stmt("SELECT * FROM \"categories\"");
            while (bare.step(c)) {
                Category cat;
                cat.id = sqlite3_column_int64(c, 0);
                cat.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(c, 1)));
                categories.append(cat);
            }
            benchmark::DoNotOptimize(rows);
            benchmark::DoNotOptimize(categories);
        }
    }
}
BENCHMARK_CAPTURE(BM_LoadCatalogue, ours, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadCatalogue, bare, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ProductSearch(benchmark::State &state, bool ours)
{
    const QString file = shopFile();
    const QString query = QStringLiteral("sku-0012");
    if (ours) {
        AppDatabase db(file);
        for (auto _ : state)
            benchmark::DoNotOptimize(awaitTask(InventoryRepository::searchItems(db, query, std::nullopt, 2000)));
        awaitTask(db.close());
    } else {
        BareSqlite bare(file);
        const QByteArray q = query.toUtf8();
        for (auto _ : state) {
            QList<Item> rows;
            sqlite3_stmt *s = bare.stmt("SELECT * FROM items WHERE (instr(lower(name), ?1) > 0 OR "
                                        "instr(lower(IFNULL(code, '')), ?1) > 0) ORDER BY category_id, sort_order, id "
                                        "LIMIT ?2");
            sqlite3_bind_text(s, 1, q.constData(), int(q.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, 2000);
            while (bare.step(s))
                rows.append(bareItem(s));
            benchmark::DoNotOptimize(rows);
        }
    }
}
BENCHMARK_CAPTURE(BM_ProductSearch, ours, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_ProductSearch, bare, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SaveWholeOrder(benchmark::State &state, bool ours)
{
    const QString file = scratch(QStringLiteral("inventory-order.sqlite"));
    QList<qint64> ids;
    for (qint64 i = itemCount(); i >= 1; --i)
        ids << i;
    if (ours) {
        AppDatabase db(file);
        for (auto _ : state)
            awaitTask(persistItemSortOrder(db, ids));
        awaitTask(db.close());
    } else {
        BareSqlite bare(file);
        for (auto _ : state) {
            bare.exec("BEGIN");
            for (qsizetype i = 0; i < ids.size(); ++i) {
                sqlite3_stmt *s = bare.stmt("UPDATE \"items\" SET \"sort_order\" = ? WHERE \"id\" = ?;");
                sqlite3_bind_int64(s, 1, i);
                sqlite3_bind_int64(s, 2, ids[i]);
                bare.run(s);
            }
            bare.exec("COMMIT");
        }
    }
}
BENCHMARK_CAPTURE(BM_SaveWholeOrder, ours, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveWholeOrder, bare, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ReorderLoadToShownList(benchmark::State &state)
{
    AppDatabase db(shopFile());
    ReorderListModel model;
    for (auto _ : state) {
        QList<Item> items = awaitTask(InventoryRepository::itemsForReorder(db, std::nullopt));
        model.setItems(std::move(items), {}, true, QStringLiteral("$"));
        benchmark::DoNotOptimize(model.rowCount());
    }
    awaitTask(db.close());
}
BENCHMARK(BM_ReorderLoadToShownList)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The products screen over the shop's database, with the host's preference plug-in over a real
// preferences.json.
struct ScreenWorld
{
    ScreenWorld() : db(std::make_shared<AppDatabase>(shopFile())) { container.overrideWith(appDatabaseProvider, db); }
    ~ScreenWorld() { awaitTask(db->close()); }
    QTemporaryDir dir;
    BinaryMessenger messenger;
    PreferencesPlugin prefs{&messenger, dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<AppDatabase> db;
    ProviderContainer container{&messenger};
};

void settle(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The products screen shown at 1280 × 800 with its first rows loaded, its search field and a canvas
// to paint it on.
struct ShownScreen : ScreenWorld
{
    ShownScreen()
    {
        screen.resize(1280, 800);
        screen.show();
        auto catalogue = container.read(catalogueSearchProvider);
        settle([&] { return screen.tableModel().rowCount() > 0 && catalogue->index() && !catalogue->isBusy(); });
    }
    ItemsScreen screen{itemsScreenDeps(container)};
    QLineEdit *search = screen.findChild<QLineEdit *>(QStringLiteral("itemsSearchField"));
    QImage canvas{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

void BM_ScreenRouteToPaintedTable(benchmark::State &state)
{
    ScreenWorld w;
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ItemsScreen screen(itemsScreenDeps(w.container));
        screen.resize(1280, 800);
        screen.show();
        settle([&] { return screen.tableModel().rowCount() > 0; });
        QPainter p(&canvas);
        screen.render(&p);
    }
}
BENCHMARK(BM_ScreenRouteToPaintedTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScreenKeystrokeToRepaintedTable(benchmark::State &state)
{
    ShownScreen w;
    ItemsScreen &screen = w.screen;
    const QString texts[] = {QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("product 1"), QString()};
    int i = 0;
    // Where the time goes: from the keystroke to the table holding the answer, then the paint.
    QElapsedTimer clock;
    double answerMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        clock.start();
        const int before = screen.searchesFinished();
        const QString t = texts[i++ % 4];
        w.search->setText(t);
        if (!t.isEmpty())
            settle([&] { return screen.searchesFinished() > before; });
        answerMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        QPainter p(&w.canvas);
        screen.render(&p);
        paintMs += clock.nsecsElapsed() / 1e6;
    }
    state.counters["answer_ms"] = benchmark::Counter(answerMs / double(state.iterations()));
    state.counters["paint_ms"] = benchmark::Counter(paintMs / double(state.iterations()));
}
BENCHMARK(BM_ScreenKeystrokeToRepaintedTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The screen's keystrokes done the simplest fast way: the rows in the table's order with their
// names and codes lower-cased once, a `contains` per row up to the 2000 shown, into a plain list.
void BM_KeystrokeBare(benchmark::State &state)
{
    BareSqlite bare(shopFile());
    struct Row
    {
        QString name;
        QString code;
        Item item;
    };
    std::vector<Row> rows;
    sqlite3_stmt *all = bare.stmt("SELECT * FROM items ORDER BY category_id, sort_order, id");
    while (bare.step(all)) {
        Item item = bareItem(all);
        rows.push_back({item.name.toLower(), item.code ? item.code->toLower() : QString(), item});
    }
    const QString texts[] = {QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("product 1"), QString()};
    int i = 0;
    for (auto _ : state) {
        const QString needle = texts[i++ % 4].toLower();
        QList<Item> shown;
        for (const Row &r : rows) {
            if (r.name.contains(needle) || (!r.code.isEmpty() && r.code.contains(needle)))
                shown.append(r.item);
            if (shown.size() == 2000)
                break;
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_KeystrokeBare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A word typed faster than each answer comes: one keystroke per prefix of "product 1" with no wait
// between them, then the time until the table shows the whole word's answer, painted. Answers to
// the earlier prefixes must not hold the last one up.
void BM_ScreenTypedWordToRepaintedTable(benchmark::State &state)
{
    ShownScreen w;
    ItemsScreen &screen = w.screen;
    const QString word = QStringLiteral("product 1");
    for (auto _ : state) {
        for (qsizetype n = 1; n <= word.size(); ++n)
            w.search->setText(word.left(n));
        settle([&] {
            const QList<Item> &shown = screen.tableModel().items();
            return screen.isSearchSettled() && !shown.isEmpty() &&
                   shown.first().name.contains(word, Qt::CaseInsensitive);
        });
        QPainter p(&w.canvas);
        screen.render(&p);
        state.PauseTiming();
        w.search->clear();
        settle([&] { return screen.isSearchSettled(); });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenTypedWordToRepaintedTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// ---- the products screen beside plain Qt ----

// The products table the simplest way with plain Qt: a table model over the rows shown (name, code,
// category, price, stock) in a plain table view filling a window of the screen's size, under the
// same look. No pictures: they are loaded after the table shows on our side too.
class BareProductModel : public QAbstractTableModel
{
public:
    void show(std::vector<const Item *> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const Item &item = *m_rows[size_t(index.row())];
        switch (index.column()) {
        case 0:
            return item.name;
        case 1:
            return item.code.value_or(QString());
        case 2:
            return item.categoryId;
        case 3:
            return QString::number(item.price, 'f', 2);
        default:
            return item.stockQty;
        }
    }

private:
    std::vector<const Item *> m_rows;
};

struct BareProductsWindow
{
    BareProductsWindow()
    {
        window.resize(1280, 800);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(search);
        column->addWidget(table, 1);
        table->setModel(&model);
        window.show();
        QCoreApplication::processEvents();
    }
    void paint()
    {
        QPainter p(&canvas);
        window.render(&p);
    }
    QWidget window;
    QLineEdit *search = new QLineEdit(&window);
    QTableView *table = new QTableView(&window);
    BareProductModel model;
    QImage canvas{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

// The catalogue in the table's order with its names and codes lower-cased once.
struct BareCatalogue
{
    explicit BareCatalogue(BareSqlite &bare)
    {
        sqlite3_stmt *all = bare.stmt("SELECT * FROM items ORDER BY category_id, sort_order, id");
        while (bare.step(all))
            items.push_back(bareItem(all));
        for (const Item &item : items) {
            names.push_back(item.name.toLower());
            codes.push_back(item.code ? item.code->toLower() : QString());
        }
    }
    // The rows a search shows: every one for none, else those whose name or code holds the text,
    // up to the 2,000 the table shows.
    std::vector<const Item *> match(const QString &text) const
    {
        const QString needle = text.toLower();
        std::vector<const Item *> shown;
        for (size_t i = 0; i < items.size() && shown.size() < 2000; ++i)
            if (names[i].contains(needle) || (!codes[i].isEmpty() && codes[i].contains(needle)))
                shown.push_back(&items[i]);
        return shown;
    }
    std::vector<Item> items;
    std::vector<QString> names;
    std::vector<QString> codes;
};

// The products screen's first open in a fresh container (nothing of the catalogue read yet, as
// after a start), from its creation to the painted table with its first rows; beside a bare
// connection opened afresh reading the table's first 2,000 rows into the plain table, painted. The
// two alternate call by call.
void BM_ScreenFirstOpenFreshContainer(benchmark::State &state)
{
    std::vector<double> oursMs, bareMs;
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    auto ours = [&] {
        ScreenWorld w;
        clock.start();
        {
            ItemsScreen screen(itemsScreenDeps(w.container));
            screen.resize(1280, 800);
            screen.show();
            settle([&] { return screen.tableModel().rowCount() > 0; });
            QPainter p(&canvas);
            screen.render(&p);
            oursMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    };
    auto bare = [&] {
        clock.start();
        BareSqlite db(shopFile());
        std::vector<Item> rows;
        sqlite3_stmt *s = db.stmt("SELECT * FROM \"items\" ORDER BY category_id, sort_order, id LIMIT 2000");
        while (db.step(s))
            rows.push_back(bareItem(s));
        BareProductsWindow window;
        std::vector<const Item *> shown;
        for (const Item &item : rows)
            shown.push_back(&item);
        window.model.show(std::move(shown));
        window.paint();
        bareMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    InTurn inTurn;
    for (auto _ : state)
        inTurn(ours, bare);
    state.counters["ours_ms"] = medianOf(oursMs);
    state.counters["bare_ms"] = medianOf(bareMs);
    noteGoalRow("products screen, first open in a fresh container at " + std::to_string(itemCount()) + " items, median",
                medianOf(oursMs), medianOf(bareMs));
}
BENCHMARK(BM_ScreenFirstOpenFreshContainer)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// A word typed fast, key by key: every key to the screen's answer for it painted (the whole screen
// rendered), the next key at once; beside the bare catalogue's match for the same key into the
// plain table, painted. Ours and bare take the keys in turn, which goes first alternating; the
// field is cleared between passes, untimed. Two words: "product 1", which every generated name
// starts with, and "paneer", which no item holds from its second key on (each of those keys
// searches the whole catalogue and shows an empty table). Reports the median and the worst key of
// each side.
void BM_ScreenWordTypedKeyByKey(benchmark::State &state, const QString &word)
{
    ShownScreen w;
    ItemsScreen &screen = w.screen;
    BareSqlite db(shopFile());
    const BareCatalogue catalogue(db);
    BareProductsWindow bareWindow;
    std::vector<double> oursMs, bareMs;
    QElapsedTimer clock;
    auto keyOurs = [&](const QString &text) {
        clock.start();
        const int before = screen.searchesFinished();
        w.search->setText(text);
        settle([&] { return screen.searchesFinished() > before && screen.isSearchSettled(); });
        QPainter p(&w.canvas);
        screen.render(&p);
        oursMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    auto keyBare = [&](const QString &text) {
        clock.start();
        bareWindow.search->setText(text);
        bareWindow.model.show(catalogue.match(text));
        bareWindow.paint();
        bareMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    InTurn inTurn;
    for (auto _ : state) {
        for (qsizetype n = 1; n <= word.size(); ++n) {
            const QString text = word.left(n);
            inTurn([&] { keyOurs(text); }, [&] { keyBare(text); });
        }
        state.PauseTiming();
        w.search->clear();
        settle([&] { return screen.isSearchSettled(); });
        bareWindow.model.show(catalogue.match(QString()));
        state.ResumeTiming();
    }
    state.counters["median_key_ms"] = medianOf(oursMs);
    state.counters["worst_key_ms"] = worstOf(oursMs);
    state.counters["bare_median_key_ms"] = medianOf(bareMs);
    state.counters["bare_worst_key_ms"] = worstOf(bareMs);
    const std::string typed = "products screen, \"" + word.toStdString() + "\" typed at " + std::to_string(itemCount()) +
                              " items, every key";
    noteGoalRow(typed + ", median", medianOf(oursMs), medianOf(bareMs));
    noteGoalRow(typed + ", worst", worstOf(oursMs), worstOf(bareMs));
}
BENCHMARK_CAPTURE(BM_ScreenWordTypedKeyByKey, matching, QStringLiteral("product 1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ScreenWordTypedKeyByKey, noMatch, QStringLiteral("paneer"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_ScreenScrollStep(benchmark::State &state)
{
    ShownScreen w;
    auto *table = w.screen.findChild<QTableView *>(QStringLiteral("productTable"));
    QScrollBar *bar = table->verticalScrollBar();
    QImage canvas(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // UI-thread work of one step: move a page and paint the rows now in view (thumbnails are
        // asked for here and decoded on worker threads).
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        QPainter p(&canvas);
        table->viewport()->render(&p);
    }
}
BENCHMARK(BM_ScreenScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bulk label dialog over the whole catalogue: from creation to the painted list.
void BM_BulkLabelDialogOpen(benchmark::State &state)
{
    ScreenWorld w;
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        BulkLabelPrintDialog dialog(labelPrintDeps(w.container));
        dialog.resize(1280, 800);
        dialog.show();
        settle([&] { return !dialog.isLoading(); });
        QPainter p(&canvas);
        dialog.render(&p);
    }
}
BENCHMARK(BM_BulkLabelDialogOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke in the bulk label dialog's search, to the repainted list: typing a code letter by
// letter and clearing the field again (the clearing brings back every row), all on the UI thread.
void BM_BulkLabelDialogKeystroke(benchmark::State &state, bool typing)
{
    ScreenWorld w;
    BulkLabelPrintDialog dialog(labelPrintDeps(w.container));
    dialog.resize(1280, 800);
    dialog.show();
    settle([&] { return !dialog.isLoading(); });
    auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("bulkLabelSearch"));
    QWidget *list = dialog.findChild<QWidget *>(QStringLiteral("bulkLabelList"));
    QStringList texts;
    if (typing) {
        // "s", "sk", … "sku-001234", then empty.
        const QString word = QStringLiteral("sku-001234");
        for (qsizetype n = 1; n <= word.size(); ++n)
            texts << word.left(n);
        texts << QString();
    } else {
        // Worst case: a search that is no narrowing of the last one scans the whole catalogue.
        texts << QStringLiteral("7") << QStringLiteral("9");
    }
    QImage canvas(list->size(), QImage::Format_ARGB32_Premultiplied);
    qsizetype i = 0;
    for (auto _ : state) {
        search->setText(texts[i++ % texts.size()]);
        QPainter p(&canvas);
        list->render(&p);
    }
}
BENCHMARK_CAPTURE(BM_BulkLabelDialogKeystroke, typing, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BulkLabelDialogKeystroke, fullScan, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_SaveImageBytesOfAPhoto(benchmark::State &state)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor(30, 80, 160));
    g.setColorAt(1, QColor(220, 170, 60));
    p.fillRect(photo.rect(), g);
    QRandomGenerator rng(5);
    for (int i = 0; i < 4000; ++i) {
        p.setPen(QColor::fromRgb(rng.generate()));
        p.drawEllipse(QPoint(rng.bounded(4000), rng.bounded(3000)), 20 + rng.bounded(80), 20 + rng.bounded(80));
    }
    p.end();
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    photo.save(&b, "JPEG", 92);
    const QString dir = benchDir() + QStringLiteral("/inventory-documents");
    ItemImageStorage storage([dir]() -> QCoro::Task<QString> { co_return QString(dir); });
    for (auto _ : state) {
        const auto path = awaitTask(storage.saveImageBytes(jpeg, QStringLiteral("BENCH")));
        if (path)
            QFile::remove(*path);
    }
}
BENCHMARK(BM_SaveImageBytesOfAPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RankOneName(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ItemImageNameMap::rank(QStringLiteral("Spicy paneer roll special"), QStringLiteral("Snacks"), 8));
}
BENCHMARK(BM_RankOneName)->Unit(benchmark::kMicrosecond);

} // namespace

ZEMBIRA_WIDGETS_BENCH_MAIN()
