/*
 * Turns the compiled catalogue tables into Qt lists and ranks catalogue entries against a product
 * name and an optional category. Every table is a function-local static, built on first use and
 * never changed. rank() normalises the inputs and answers at once when the whole name is an alias.
 * Otherwise it scores every prepared entry by keyword, adds category bonuses, sorts best first and
 * cuts the result to the limit. suggestionsFor() and resolveImageId() then drop anything scoring
 * below the threshold.
 */
#include "features/inventory/domain/itemimagecatalog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "features/inventory/domain/itemimagecatalogdata.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The threshold is applied after rank() has cut the list to its limit, so fewer than `limit`
// suggestions can come back.
constexpr int threshold = 40;

// A keyword prepared for scoring: its normalised text and its words of two characters or more.
struct PreparedKeyword
{
    QString text;
    QStringList words;
};

// idWithBlanks is the id with its underscores turned into blanks, then normalised. This lets an id
// such as "ice_cream" equal a typed "Ice Cream".
struct PreparedEntry
{
    QString id;
    QString idWithBlanks;
    std::vector<PreparedKeyword> keywords;
};

// The input is already normalised, so words are separated by single blanks. Words of one character
// are dropped, so "dal 5 kg" gives ["dal", "kg"].
QStringList longWords(const QString &text)
{
    QStringList out;
    for (const QString &w : text.split(u' ', Qt::SkipEmptyParts))
        if (w.size() >= 2)
            out << w;
    return out;
}

// Each entry is normalised once here instead of on every ranking. A keyword that normalises to
// empty is skipped, because every string contains the empty string and that keyword would score
// against any name.
const std::vector<PreparedEntry> &prepared()
{
    static const std::vector<PreparedEntry> entries = [] {
        std::vector<PreparedEntry> out;
        out.reserve(ItemImageCatalog::entries().size());
        for (const ItemImageSuggestion &s : ItemImageCatalog::entries()) {
            PreparedEntry e{s.id, ItemImageNameMap::normalize(QString(s.id).replace(u'_', u' ')), {}};
            for (const QString &k : s.keywords) {
                const QString n = ItemImageNameMap::normalize(k);
                if (!n.isEmpty())
                    e.keywords.push_back({n, longWords(n)});
            }
            out.push_back(std::move(e));
        }
        return out;
    }();
    return entries;
}

// Scores one entry. A name equal to the id scores 1200, and a name equal to a keyword scores 1000.
// Otherwise each keyword takes the best of its containment tier and its word overlap, and the
// entry takes its best keyword. For example, the name "masala dosa" against the keyword "dosa"
// scores 80 + 4 = 84 by containment. It scores only 35 by words, since one of its two words hits.
int scoreItem(const PreparedEntry &entry, const QString &n, const QStringList &nWords, const QString &nc)
{
    if (n.isEmpty())
        return 0;
    if (n == entry.idWithBlanks)
        return 1200;
    int best = 0;
    for (const PreparedKeyword &k : entry.keywords) {
        if (k.text == n)
            return 1000;
        int a = 0;
        // nc is the name plus the category, so the category text can complete a match. The tiers
        // form an else-if chain, so only the first containment that holds counts, even when a
        // later tier would score higher.
        if (k.text == nc)
            a = 900;
        else if (nc.contains(k.text))
            a = 80 + std::min<int>(k.text.size(), 40);
        else if (k.text.contains(n))
            a = 60 + std::min<int>(n.size(), 30);
        else if (n.contains(k.text))
            a = 50 + std::min<int>(k.text.size(), 30);
        // A name word hits when it equals a keyword word or either one contains the other.
        if (!nWords.isEmpty()) {
            int hits = 0;
            for (const QString &w : nWords) {
                const bool hit = std::any_of(k.words.begin(), k.words.end(), [&](const QString &v) {
                    return w == v || v.contains(w) || w.contains(v);
                });
                if (hit)
                    ++hits;
            }
            if (hits > 0)
                a = std::max(a, int(std::lround(hits * 70.0 / nWords.size())));
        }
        best = std::max(best, a);
    }
    return best;
}

struct BoostRule
{
    std::vector<QString> categoryWords; // any of them
    QStringList idPatterns;             // any of them
    int bonus;
    std::vector<QString> alsoOneOf = {}; // when set, the category must also hold one of these
};

// Category words are tested against the normalised category, and id patterns are tested as
// substrings of the raw id. Each rule that matches adds its bonus once, and several rules can add
// up. For example, the category "indonesian seafood" with an id containing "ikan" gets 22 + 22 =
// 44. "veg " keeps its trailing blank, and a normalised category never ends in a blank, so it
// matches only when a word follows, as in "veg snacks".
const std::vector<BoostRule> &boostRules()
{
    // Splits one '|'-separated string of alternatives into a list.
    auto p = [](const char *alternatives) { return QString::fromLatin1(alternatives).split(u'|'); };
    static const std::vector<BoostRule> rules{
        {{u"dosa"_s}, p("dosa"), 25},
        {{u"idli"_s}, p("idli"), 25},
        {{u"biryani"_s}, p("biryani"), 25},
        {{u"vada"_s}, p("vada"), 25},
        {{u"kerala"_s, u"breakfast"_s}, p("puttu|idiyappam|appam|parotta"), 20},
        {{u"drink"_s}, p("drink|coffee|tea|lassi|juice|water|coconut|chai|milk|buttermilk"), 15},
        {{u"snack"_s}, p("samosa|pakora|bajji|bonda|puri|murukku|mixture|vada|snack|chip"), 15},
        {{u"sweet"_s, u"dessert"_s},
         p("jamun|jalebi|laddu|halwa|payasam|kesari|barfi|sweet|cake|ice_cream|dessert"),
         15},
        {{u"north"_s, u"punjabi"_s},
         p("naan|roti|paratha|kulcha|chole|rajma|dal_makhani|kadai|rogan|keema|tandoor|tikka|bharta|kofta"),
         18},
        {{u"fish"_s, u"seafood"_s, u"meen"_s},
         p("fish|prawn|crab|lobster|squid|salmon|tuna|pomfret|surmai|bangda|ikan|seafood|meen"),
         22},
        {{u"non"_s, u"chicken"_s, u"mutton"_s},
         p("chicken|mutton|beef|pork|lamb|egg|duck|bacon|ham|sausage|kebab|65|manchurian"),
         15},
        {{u"indonesian"_s, u"indonesia"_s},
         p("nasi|mie|rendang|satay|soto|bakso|gado|ayam|ikan|tempeh|lumpia|gudeg|rawon|sambal"),
         22},
        {{u"western"_s, u"fast food"_s},
         p("burger|pizza|fries|hot_dog|steak|taco|burrito|ramen|sushi|sandwich|nugget|wings"),
         15},
        {{u"grocery"_s, u"kirana"_s, u"provision"_s},
         p("rice|atta|sugar|salt|cooking_oil|dal|bread|eggs_tray|vegetable|fruit|soap|detergent|shampoo|toothpaste|"
           "biscuit|masala|honey|peanut|generic_grocery"),
         22},
        {{u"vegetable"_s, u"veg "_s, u"sabzi"_s, u"sabji"_s},
         p("vegetable|onion|potato|tomato|carrot|cabbage|cauliflower|capsicum|chilli|brinjal|okra|beans|peas|cucumber|"
           "gourd|pumpkin|beet|radish|spinach|coriander|mint|curry_leaves|corn|drumstick|mushroom|ginger|garlic|lemon|"
           "produce"),
         24},
        {{u"fruit"_s, u"pazham"_s},
         p("fruit|apple|banana|orange|mango|grapes|papaya|watermelon|melon|pomegranate|pineapple|guava|sapota|coconut|"
           "lime|jackfruit|berry|kiwi|avocado|dates|lychee|cherry|plum|fig"),
         24},
        {{u"medicine"_s, u"pharma"_s, u"medical"_s, u"tablet"_s},
         p("medicine|tablet|capsule|syrup|ointment|drops|bandage|thermometer|sanitizer|vitamin|injection|"
           "generic_medicine"),
         22},
        {{u"school"_s},
         p("pen|pencil|notebook|eraser|sharpener|ruler|crayon|geometry|compass|chart|sketch|water_colour|stationery"),
         22,
         {u"supply"_s, u"item"_s}},
    };
    return rules;
}

// Patterns for the stationery bonus of 24, which categoryBoost() applies apart from the rules.
const QStringList &stationeryPatterns()
{
    static const QStringList p =
        u"pen|pencil|marker|notebook|register|paper|stapler|tape|glue|scissor|calculator|eraser|ruler|stationery|"
        "envelope|folder|clipboard|crayon|compass|stamp|duster|battery"_s.split(u'|');
    return p;
}

// A substring test, so "pen" matches any id that contains it, "pencil" included.
bool idMatches(const QString &id, const QStringList &patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const QString &p) { return id.contains(p); });
}
} // namespace

// Each entry's keywords are the slice of the keyword table that starts at firstKeyword and holds
// keywordCount items. The asset path is derived from the id.
const QList<ItemImageSuggestion> &ItemImageCatalog::entries()
{
    static const QList<ItemImageSuggestion> all = [] {
        QList<ItemImageSuggestion> out;
        out.reserve(qsizetype(ItemImageCatalogData::entryCount));
        for (std::size_t i = 0; i < ItemImageCatalogData::entryCount; ++i) {
            const auto &e = ItemImageCatalogData::entries[i];
            ItemImageSuggestion s;
            s.id = QString::fromUtf8(e.id);
            s.label = QString::fromUtf8(e.label);
            s.assetPath = assetPathForId(s.id);
            for (std::size_t k = 0; k < e.keywordCount; ++k)
                s.keywords << QString::fromUtf8(ItemImageCatalogData::keywords[e.firstKeyword + k]);
            out << s;
        }
        return out;
    }();
    return all;
}

// rank() looks this table up with the normalised name, so only phrases stored in normalised form
// can ever be found.
const QHash<QString, QString> &ItemImageCatalog::aliases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        out.reserve(qsizetype(ItemImageCatalogData::aliasCount));
        for (std::size_t i = 0; i < ItemImageCatalogData::aliasCount; ++i)
            out.insert(QString::fromUtf8(ItemImageCatalogData::aliases[i].phrase),
                       QString::fromUtf8(ItemImageCatalogData::aliases[i].id));
        return out;
    }();
    return table;
}

QString ItemImageCatalog::assetPathForId(const QString &id)
{
    return u"assets/item_samples"_s + u'/' + id + u".jpg"_s;
}

// A linear scan over the entries; the first entry with the id is returned.
std::optional<ItemImageSuggestion> ItemImageCatalog::suggestionById(const QString &id)
{
    for (const ItemImageSuggestion &s : entries())
        if (s.id == id)
            return s;
    return std::nullopt;
}

QList<ItemImageSuggestion> ItemImageCatalog::suggestionsFor(const QString &name, const std::optional<QString> &category,
                                                            int limit)
{
    return ItemImageNameMap::suggestionsFor(name, category, limit);
}

// Lower-cases the text and keeps only ASCII letters and digits. Each run of any other characters
// becomes a single blank between words. For example, "Masala-Dosa (2 pcs)" gives "masala dosa 2
// pcs", and "Café" gives "caf".
QString ItemImageNameMap::normalize(const QString &text)
{
    const QString lower = text.toLower().trimmed();
    QString out;
    out.reserve(lower.size());
    bool blank = false;
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
        if (keep) {
            // A blank is written only before a kept character and never at the start, so the
            // result has no leading or trailing blank.
            if (blank && !out.isEmpty())
                out += u' ';
            blank = false;
            out += c;
        } else {
            // Anything else, whitespace included, separates words.
            blank = true;
        }
    }
    return out;
}

// The category must already be normalised; the result is the sum of every matching bonus.
int ItemImageNameMap::categoryBoost(const QString &id, const QString &c)
{
    int sum = 0;
    for (const BoostRule &r : boostRules()) {
        const bool category = std::any_of(r.categoryWords.begin(), r.categoryWords.end(),
                                          [&](const QString &w) { return c.contains(w); });
        const bool also = r.alsoOneOf.empty() || std::any_of(r.alsoOneOf.begin(), r.alsoOneOf.end(),
                                                             [&](const QString &w) { return c.contains(w); });
        if (category && also && idMatches(id, r.idPatterns))
            sum += r.bonus;
    }
    // Both spellings are accepted, and so is a category naming both an office and a supply.
    const bool stationery = c.contains(u"stationery"_s) || c.contains(u"stationary"_s) ||
                            (c.contains(u"office"_s) && c.contains(u"supply"_s));
    if (stationery && idMatches(id, stationeryPatterns()))
        sum += 24;
    return sum;
}

QList<ItemImageNameMap::Scored> ItemImageNameMap::rank(const QString &name, const std::optional<QString> &category,
                                                       int limit)
{
    const QString cat = category.value_or(QString());
    const QString n = normalize(name);
    const QString nc = normalize(name + u' ' + cat);
    // A name that normalises to empty is still ranked when a category is given. scoreItem() then
    // gives 0, so only category bonuses can score.
    if (n.isEmpty() && cat.isEmpty())
        return {};
    // The alias lookup uses the name alone and ignores the category. A hit returns that single id
    // with 1000, before any limit is applied, so even a limit of 0 yields it.
    const auto alias = ItemImageCatalog::aliases().constFind(n);
    if (alias != ItemImageCatalog::aliases().constEnd())
        return {Scored{*alias, 1000}};
    const QString c = normalize(cat);
    const QStringList nWords = longWords(n);
    QList<Scored> out;
    for (const PreparedEntry &e : prepared()) {
        int s = scoreItem(e, n, nWords, nc);
        if (!c.isEmpty())
            s += categoryBoost(e.id, c);
        if (s > 0)
            out << Scored{e.id, s};
    }
    // The sort is stable, so entries with equal scores keep catalogue order and the earlier entry
    // wins a tie.
    std::stable_sort(out.begin(), out.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    // A negative limit keeps every entry that scored.
    if (limit >= 0 && out.size() > limit)
        out.resize(limit);
    return out;
}

// An id that rank() gives but the catalogue lacks, as an alias could name, is skipped.
QList<ItemImageSuggestion> ItemImageNameMap::suggestionsFor(const QString &name, const std::optional<QString> &category,
                                                            int limit)
{
    QList<ItemImageSuggestion> out;
    for (const Scored &s : rank(name, category, limit)) {
        if (s.score < threshold)
            continue;
        if (auto entry = ItemImageCatalog::suggestionById(s.id))
            out << *entry;
    }
    return out;
}

// With a limit of 1, an alias hit, which scores 1000, always wins.
std::optional<QString> ItemImageNameMap::resolveImageId(const QString &name, const std::optional<QString> &category)
{
    const QList<Scored> best = rank(name, category, 1);
    if (best.isEmpty() || best.first().score < threshold)
        return std::nullopt;
    return best.first().id;
}
