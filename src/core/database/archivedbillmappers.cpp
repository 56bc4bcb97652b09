#include "core/database/archivedbillmappers.h"

#include <type_traits>

namespace {
template <class T> struct Unwrapped
{
    using type = T;
};
template <class T> struct Unwrapped<std::optional<T>>
{
    using type = T;
};

// A record field of type V goes into a field of its own type, or into the companion column of
// the same value type.
template <class Target, class V>
constexpr bool fits = std::is_same_v<Target, V> || std::is_same_v<Target, ColumnValue<typename Unwrapped<V>::type>>;

// The live and archived records have the same fields in the same order, so every field is copied
// by position; a column added to both tables is carried without touching this code. A companion
// target gets every column present, nulls as present NULL.
template <class To, class From> To copyByPosition(const From &from)
{
    To to;
    int copied = 0;
    from.forEachField([&](int i, const auto &value) {
        to.forEachField([&](int j, auto &target) {
            using Target = std::remove_cvref_t<decltype(target)>;
            if constexpr (fits<Target, std::remove_cvref_t<decltype(value)>>) {
                if (i == j) {
                    target = Target(value);
                    ++copied;
                }
            }
        });
    });
    Q_ASSERT(copied == int(std::size(From::columnDefs)));
    return to;
}
} // namespace

Bill billFromArchived(const ArchivedBill &archived)
{
    return copyByPosition<Bill>(archived);
}
BillItem billItemFromArchived(const ArchivedBillItem &archived)
{
    return copyByPosition<BillItem>(archived);
}

ArchivedBillsCompanion archivedBillCompanionFromBill(const Bill &bill)
{
    return copyByPosition<ArchivedBillsCompanion>(bill);
}

ArchivedBillItemsCompanion archivedBillItemCompanionFromBillItem(const BillItem &item)
{
    return copyByPosition<ArchivedBillItemsCompanion>(item);
}
