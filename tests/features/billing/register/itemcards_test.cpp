#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "features/billing/presentation/register/itemcardpictures.h"
#include "features/billing/presentation/register/itemcards.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QSize cardSize(150, 210);

QImage drawCard(ItemCardDelegate &delegate, const ItemGridModel &model, bool current = false)
{
    QImage image(cardSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cardSize);
    option.state = current ? QStyle::State_Selected : QStyle::State_None;
    delegate.paint(&painter, option, model.index(0));
    return image;
}

// Pixels that differ by more than anti-aliasing's rounding.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2)
                ++count;
        }
    return count;
}

} // namespace

// A card is kept once drawn: whatever its item or the look changes, it must show what a card drawn
// for the first time shows, never the kept picture.
TEST(ItemGridCards, AKeptCardFollowsItsItemAndTheLook)
{
    ItemCardPictures pictures(QSize(160, 130));
    ItemGridModel model;
    ItemCardDelegate kept(&pictures, nullptr);
    kept.setCardSize(cardSize);
    Item tea;
    tea.id = 7;
    tea.name = u"Assam Tea Leaves Premium Blend"_s;
    tea.price = 120;
    tea.stockQty = 12;
    model.setItems({tea});
    const QImage before = drawCard(kept, model);
    ASSERT_EQ(differingPixels(drawCard(kept, model), before), 0);

    // A picture in place of the initial: the card has no tinted picture area under it.
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"tea.png"_s);
    QImage leaves(200, 120, QImage::Format_RGB32);
    leaves.fill(Qt::darkGreen);
    ASSERT_TRUE(leaves.save(photo));
    ASSERT_TRUE(pollUntil([&] { return !pictures.picture(photo).isNull(); }));

    const struct
    {
        const char *change;
        std::function<void(Item &)> apply;
    } cases[] = {
        {"stock sold out", [](Item &i) { i.stockQty = 0; }},
        {"stock unlimited", [](Item &i) { i.unlimitedStock = true; }},
        {"price", [](Item &i) { i.price = 99.5; }},
        {"name", [](Item &i) { i.name = u"Green Tea"_s; }},
        {"picture", [&photo](Item &i) { i.imagePath = photo; }},
    };
    for (const auto &c : cases) {
        Item changed = tea;
        c.apply(changed);
        model.setItems({changed});
        ItemCardDelegate fresh(&pictures, nullptr);
        fresh.setCardSize(cardSize);
        const QImage shown = drawCard(kept, model);
        EXPECT_EQ(differingPixels(shown, drawCard(fresh, model)), 0) << c.change;
        EXPECT_GT(differingPixels(shown, before), 0) << c.change;
    }

    // Dark, without the stock pill, in another currency; then at another size.
    model.setItems({tea});
    CurrencyFormatter rupees;
    rupees.symbol = u"₹"_s;
    kept.setLook(true, false, rupees);
    ItemCardDelegate fresh(&pictures, nullptr);
    fresh.setCardSize(cardSize);
    fresh.setLook(true, false, rupees);
    EXPECT_EQ(differingPixels(drawCard(kept, model), drawCard(fresh, model)), 0);
    EXPECT_GT(differingPixels(drawCard(kept, model), before), 0);
    kept.setCardSize(QSize(120, 170));
    fresh.setCardSize(QSize(120, 170));
    EXPECT_EQ(differingPixels(drawCard(kept, model), drawCard(fresh, model)), 0);

    // The current card keeps its focus ring.
    EXPECT_GT(differingPixels(drawCard(kept, model, true), drawCard(kept, model)), 0);
}

// A kept card is copied onto the view a few rows at a time: every row of it arrives, in its place,
// whatever the screen's pixel ratio.
TEST(ItemGridCards, EveryRowOfAKeptCardIsDrawn)
{
    ItemCardPictures pictures(QSize(160, 130));
    ItemGridModel model;
    Item tea;
    tea.id = 7;
    tea.name = u"Tea"_s;
    model.setItems({tea});
    for (const qreal ratio : {1.0, 2.0}) {
        ItemCardDelegate delegate(&pictures, nullptr);
        delegate.setCardSize(cardSize);
        delegate.setLook(true, true, CurrencyFormatter()); // a dark surface, unlike the white around it
        QImage image(cardSize * ratio + QSize(20, 20) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        for (int pass = 0; pass < 2; ++pass) { // drawn new, then kept
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(10, 10), cardSize);
            delegate.paint(&painter, option, model.index(0));
            painter.end();
            // Down the middle of the card no row is left white; above and below it, every row is
            // (the edge rows, half covered, aside).
            const int x = int((10 + cardSize.width() / 2) * ratio);
            for (int y = 0; y < image.height(); ++y) {
                const bool inside = y >= 11 * ratio && y < (9 + cardSize.height()) * ratio;
                const bool outside = y < 9 * ratio || y >= (11 + cardSize.height()) * ratio;
                if (inside || outside) {
                    EXPECT_EQ(image.pixel(x, y) != qRgb(255, 255, 255), inside) << "ratio " << ratio << " row " << y;
                }
            }
        }
    }
}

// A new answer over the same catalogue index keeps the cards that stay: each moves to its new row,
// only the rows that differ are removed or inserted, and nothing is reset. An answer over another
// index (after a write) is laid out anew.
TEST(ItemGridCards, ANewAnswerKeepsTheCardsThatStay)
{
    QList<Item> items;
    for (int i = 0; i < 10; ++i) {
        Item item;
        item.id = 100 + i;
        item.name = u"Item %1"_s.arg(i);
        item.sortOrder = i;
        items << item;
    }
    auto index = std::make_shared<const CatalogueIndex>(items);
    ItemGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.setRows(index, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(resets, 1);

    const std::vector<int> answers[] = {
        {1, 3, 5},          // fewer
        {1, 3, 5, 7, 8, 9}, // more after
        {0, 1, 2, 3},       // more before, fewer after
        {4, 6},             // none stays
        {},
        {2, 3, 4, 5, 6},
    };
    for (const std::vector<int> &positions : answers) {
        std::vector<std::pair<QPersistentModelIndex, qint64>> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.emplace_back(model.index(row), model.itemAt(row).id);
        model.setRows(index, positions);
        const std::string at = ::testing::PrintToString(positions);
        EXPECT_EQ(resets, 1) << at;
        ASSERT_EQ(model.rowCount(), int(positions.size())) << at;
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.itemAt(row).id, 100 + positions[size_t(row)]) << at;
        // A card still in the answer is at its item's new row; one that left is gone.
        for (const auto &[card, id] : shown) {
            const bool stays = std::find(positions.begin(), positions.end(), int(id - 100)) != positions.end();
            ASSERT_EQ(card.isValid(), stays) << at << " item " << id;
            if (stays) {
                EXPECT_EQ(model.itemAt(card.row()).id, id) << at;
            }
        }
    }

    Item renamed = items.at(4);
    renamed.name = u"Renamed"_s;
    model.setRows(std::make_shared<const CatalogueIndex>(index->patched({renamed.id}, {renamed})), {3, 4});
    EXPECT_EQ(resets, 2);
}
