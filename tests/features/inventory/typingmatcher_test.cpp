#include <gtest/gtest.h>

#include <functional>

#include "features/inventory/domain/typingmatcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Item item(qint64 id, const QString &name, std::optional<QString> code)
{
    Item i;
    i.id = id;
    i.name = name;
    i.code = std::move(code);
    i.sortOrder = id;
    return i;
}

const QList<Item> catalogue = {
    item(1, u"Masala Tea"_s, u"MT-1"_s), item(2, u"Green Tea"_s, std::nullopt), item(3, u"Tea Cake"_s, u"TC"_s),
    item(4, u"Coffee"_s, u"tea-free"_s), item(5, u"Iced Tea"_s, u"IT"_s),       item(6, u"Lemon Tea"_s, u"LT-9"_s),
    item(7, u"Bun"_s, u"B-2"_s),
};

// The answer without any index: each item's lower-cased name or code tested on its own.
std::vector<int> plainMatch(const CatalogueIndex &index, const QString &lowerText, int limit)
{
    std::vector<int> found;
    for (int i = 0; i < int(index.size()) && int(found.size()) < limit; ++i) {
        const Item &it = index.items().at(i);
        if (it.name.toLower().contains(lowerText) || (it.code && it.code->toLower().contains(lowerText)))
            found.push_back(i);
    }
    return found;
}

} // namespace

// Each key answers what the whole index answers; only a key whose text contains the previous key's,
// after a complete answer over the same index, reads no more than that answer's rows.
TEST(TypingMatcher, NarrowsOnlyFromACompleteAnswerOverTheSameIndex)
{
    struct Key
    {
        QString text;
        bool narrows;
        // Done to the index just before the key: "Green Tea" renamed "Lemon Grass".
        bool renameBefore = false;
    };
    const struct
    {
        const char *name;
        int limit;
        std::vector<Key> keys;
    } cases[] = {
        {"typed on", 10, {{u"t"_s, false}, {u"te"_s, true}, {u"tea"_s, true}, {u"tea "_s, true}, {u"tea c"_s, true}}},
        {"the new text holds the old one elsewhere than at its start", 10, {{u"ake"_s, false}, {u"cake"_s, true}}},
        {"the previous key hit the limit", 3, {{u"te"_s, false}, {u"tea-f"_s, false}, {u"tea-fr"_s, true}}},
        {"a text that does not extend the previous one", 10, {{u"tea"_s, false}, {u"cake"_s, false}, {u"t-"_s, false}}},
        {"a character deleted", 10, {{u"tea c"_s, false}, {u"tea "_s, false}, {u"tea"_s, false}}},
        {"the index changed between keys", 10, {{u"lemon"_s, false}, {u"lemon "_s, false, true}, {u"lemon g"_s, true}}},
        {"nothing found, then more typed", 10, {{u"zz"_s, false}, {u"zzz"_s, true}}},
    };
    for (const auto &c : cases) {
        auto index = std::make_shared<const CatalogueIndex>(catalogue);
        TypingMatcher matcher;
        std::vector<int> previous;
        for (const Key &key : c.keys) {
            const std::string at = std::string(c.name) + ": \"" + key.text.toStdString() + "\"";
            if (key.renameBefore) {
                Item renamed = catalogue.at(1);
                renamed.name = u"Lemon Grass"_s;
                index = std::make_shared<const CatalogueIndex>(index->patched({renamed.id}, {renamed}));
            }
            const std::vector<int> found = matcher.match(index, key.text, c.limit);
            EXPECT_EQ(found, plainMatch(*index, key.text, c.limit)) << at;
            EXPECT_EQ(found, index->match(key.text, c.limit)) << at;
            EXPECT_EQ(matcher.lastRead(), key.narrows ? qsizetype(previous.size()) : index->size()) << at;
            previous = found;
        }
    }
}
