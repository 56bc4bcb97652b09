#pragma once

#include <cstddef>

// The sample-picture catalogue as the build generates it from resources/item_samples/catalog.tsv:
// entries in catalogue order with their keywords, and the alias table (each keyword → the last
// entry listing it, rows in order of first appearance).
namespace ItemImageCatalogData {

struct Entry
{
    const char *id;
    const char *label;
    std::size_t firstKeyword; // index into keywords
    std::size_t keywordCount;
};

struct Alias
{
    const char *phrase;
    const char *id;
};

extern const Entry entries[];
extern const std::size_t entryCount;
extern const char *const keywords[];
extern const std::size_t keywordCount;
extern const Alias aliases[];
extern const std::size_t aliasCount;

} // namespace ItemImageCatalogData
