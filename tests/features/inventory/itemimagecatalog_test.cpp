/*
 * Pins the built-in picture catalogue and the offline name matcher. The first test fixes the entry
 * count, the order and the shape of every entry. It checks that each keyword is already normalized
 * and that each bundled picture loads after ensureItemSampleAssets. The later tests trace
 * normalize, rank, categoryBoost and resolveImageId through worked names and categories.
 * Suggestions and resolveImageId keep only entries that score at least 40, so the examples are
 * chosen to sit just above or just below that line.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>

#include "features/inventory/data/itemsampleassets.h"
#include "features/inventory/domain/itemimagecatalog.h"

using namespace Qt::Literals::StringLiterals;
using Scored = ItemImageNameMap::Scored;

TEST(ItemImageCatalog, HoldsTheEntriesInOrderWithTheirPictures)
{
    const auto &all = ItemImageCatalog::entries();
    ASSERT_EQ(all.size(), 472);
    EXPECT_EQ(all.first().id, u"cola"_s);
    EXPECT_EQ(all[9].id, u"nuts"_s);
    EXPECT_EQ(all.last().id, u"generic_stationery"_s);
    EXPECT_EQ(ItemImageCatalog::assetPathForId(u"cola"_s), u"assets/item_samples/cola.jpg"_s);
    EXPECT_FALSE(ItemImageCatalog::suggestionById(u"no_such"_s).has_value());

    const auto cola = ItemImageCatalog::suggestionById(u"cola"_s);
    ASSERT_TRUE(cola);
    EXPECT_EQ(cola->label, u"Cola"_s);
    EXPECT_EQ(cola->keywords, QStringList({u"cola"_s, u"soda"_s, u"soft drink"_s, u"coke"_s, u"pepsi"_s,
                                           u"cold drink"_s, u"soda can"_s, u"softdrink"_s}));

    // The pictures are loaded from the resource tree, so the assets must be registered before any
    // QImage below is built.
    ensureItemSampleAssets();
    QSet<QString> ids;
    for (const ItemImageSuggestion &s : all) {
        ids.insert(s.id);
        EXPECT_EQ(s.assetPath, ItemImageCatalog::assetPathForId(s.id));
        // Catalogue entries are local only: they carry an asset path and never a web address.
        EXPECT_FALSE(s.imageUrl.has_value());
        EXPECT_GE(s.keywords.size(), 2) << s.id.toStdString();
        EXPECT_LE(s.keywords.size(), 18) << s.id.toStdString();
        // The first keyword is the label in lower case, for example "Cola" gives "cola".
        EXPECT_EQ(s.keywords.first(), s.label.toLower()) << s.id.toStdString();
        // Every id read with blanks is one of its entry's keywords.
        EXPECT_TRUE(s.keywords.contains(QString(s.id).replace(u'_', u' '))) << s.id.toStdString();
        for (const QString &k : s.keywords)
            EXPECT_EQ(ItemImageNameMap::normalize(k), k) << s.id.toStdString();
        // The asset path is relative, so the ":/" prefix makes QImage read it from the resources.
        const QImage picture(u":/"_s + *s.assetPath);
        EXPECT_FALSE(picture.isNull()) << s.id.toStdString();
    }
    // 472 distinct ids for 472 entries means no id is repeated.
    EXPECT_EQ(ids.size(), 472);
}

TEST(ItemImageCatalog, AliasesMapToTheLastEntryListingTheKeyword)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u"pepsi"_s, u"cola"_s},           {u"latte"_s, u"coffee"_s},          {u"milk tea"_s, u"tea"_s},
        {u"soda"_s, u"soda_bottle"_s},     {u"juice"_s, u"fruit_juice_box"_s}, {u"orange"_s, u"orange"_s},
        {u"coffee"_s, u"coffee_powder"_s}, {u"espresso"_s, u"espresso"_s},     {u"cappuccino"_s, u"cappuccino"_s},
        {u"tea"_s, u"masala_chai"_s},      {u"chai"_s, u"masala_chai"_s},      {u"green tea"_s, u"green_tea"_s},
        {u"greentea"_s, u"green_tea"_s},   {u"milk"_s, u"milk_packet"_s},      {u"milk 500ml"_s, u"milk_packet"_s},
        {u"potato"_s, u"potato"_s},        {u"snack"_s, u"generic_snack"_s},   {u"biscuit"_s, u"biscuits_pack"_s},
        {u"meal"_s, u"generic_meal"_s},    {u"soft drink"_s, u"cola"_s},
    };
    for (const auto &[phrase, id] : cases)
        EXPECT_EQ(ItemImageCatalog::aliases().value(phrase), id) << phrase.toStdString();
}

TEST(ItemImageNameMap, NormalisesToLettersDigitsAndSingleBlanks)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u"  Soft-Drink  "_s, u"soft drink"_s},
        {u"Café\tLatte!!"_s, u"caf latte"_s},
        {u"A4   Paper"_s, u"a4 paper"_s},
        {u"---"_s, u""_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ItemImageNameMap::normalize(in), out) << in.toStdString();
}

TEST(ItemImageNameMap, RanksTheExamples)
{
    struct Case
    {
        QString name;
        std::optional<QString> category;
        int limit;
        QList<Scored> expected; // the head of the ranking
        QStringList suggestions;
    };
    const std::vector<Case> cases{
        {u"PEPSI"_s, {}, 8, {{u"cola"_s, 1000}}, {u"cola"_s}},
        {u"Soda"_s, {}, 8, {{u"soda_bottle"_s, 1000}}, {u"soda_bottle"_s}},
        {u"Soft-Drink"_s, {}, 8, {{u"cola"_s, 1000}}, {u"cola"_s}},
        {u"Pepsi Can"_s, {}, 8, {{u"cola"_s, 85}}, {u"cola"_s}},
        {u"Notebook A4"_s,
         u"Stationery"_s,
         5,
         {{u"generic_stationery"_s, 114},
          {u"notebook"_s, 112},
          {u"register_book"_s, 59},
          {u"a4_paper"_s, 59},
          {u"stapler_pins"_s, 59}},
         {u"generic_stationery"_s, u"notebook"_s, u"register_book"_s, u"a4_paper"_s, u"stapler_pins"_s}},
        {u""_s, u"Fruits"_s, 8, {{u"orange_juice"_s, 24}}, {}},
        {u""_s, {}, 8, {}, {}},
        {u"x y z"_s, {}, 8, {}, {}},
    };
    for (const Case &c : cases) {
        const QList<Scored> ranked = ItemImageNameMap::rank(c.name, c.category, c.limit);
        // The ranking may be longer than the expected head, so only its first entries are
        // compared.
        ASSERT_GE(ranked.size(), c.expected.size()) << c.name.toStdString();
        EXPECT_EQ(ranked.mid(0, c.expected.size()), c.expected) << c.name.toStdString();
        QStringList got;
        for (const ItemImageSuggestion &s : ItemImageNameMap::suggestionsFor(c.name, c.category, c.limit))
            got << s.id;
        EXPECT_EQ(got, c.suggestions) << c.name.toStdString();
    }

    // Pepsi Can: every other entry that scores at all stays at 35, below the threshold.
    for (const Scored &s : ItemImageNameMap::rank(u"Pepsi Can"_s, {}, 500).mid(1))
        EXPECT_EQ(s.score, 35) << s.id.toStdString();
    // An empty name in Fruits: the bonus alone, for every fruit entry.
    for (const Scored &s : ItemImageNameMap::rank(u""_s, u"Fruits"_s, 500))
        EXPECT_EQ(s.score, 24) << s.id.toStdString();
}

TEST(ItemImageNameMap, CategoryBonusRules)
{
    struct Case
    {
        QString id;
        QString category;
        int bonus;
    };
    const std::vector<Case> cases{
        {u"onion"_s, u"veg"_s, 0},
        {u"onion"_s, u"veg curries"_s, 24},
        {u"pen"_s, u"office supply"_s, 24},
        {u"pen"_s, u"school item"_s, 22},
        {u"pen"_s, u"school"_s, 0},
        {u"masala_vada"_s, u"vada snack"_s, 40},
        {u"chicken_biryani"_s, u"chicken biryani"_s, 40},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemImageNameMap::categoryBoost(c.id, c.category), c.bonus)
            << c.id.toStdString() << " in " << c.category.toStdString();
}

TEST(ItemImageNameMap, BestPictureNeedsForty)
{
    EXPECT_EQ(ItemImageNameMap::resolveImageId(u"Pepsi Can"_s), u"cola"_s);
    EXPECT_EQ(ItemImageNameMap::resolveImageId(u"Masala Dosa"_s), u"dosa_masala"_s);
    EXPECT_FALSE(ItemImageNameMap::resolveImageId(u""_s, u"Fruits"_s).has_value());
    EXPECT_FALSE(ItemImageNameMap::resolveImageId(u"qqq"_s).has_value());
}
