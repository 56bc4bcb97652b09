/*
 * Checks ProviderContainer's caching rules using Counter, whose id numbers instances in creation
 * order, so a changed id proves a value was rebuilt. keptProvider keeps its value until
 * invalidated. autoProvider, built with true as its third argument, is dropped once nothing
 * watches it or still holds the value that read it. dependentProvider reads keptProvider while
 * being created, so invalidating keptProvider drops it too.
 */
#include <gtest/gtest.h>

#include "core/providers/providercontainer.h"
#include "testenv.h"

namespace {
struct Counter
{
    // Shared by every test in the binary, so tests compare ids with each other, never with
    // absolute numbers.
    static inline int created = 0;
    int id = ++created;
};
const Provider<Counter> keptProvider(QStringLiteral("kept"),
                                     [](ProviderContainer &) { return std::make_shared<Counter>(); });
const Provider<Counter> autoProvider(
    QStringLiteral("auto"), [](ProviderContainer &) { return std::make_shared<Counter>(); }, true);
const Provider<Counter> dependentProvider(QStringLiteral("dependent"), [](ProviderContainer &c) {
    c.read(keptProvider);
    return std::make_shared<Counter>();
});
} // namespace

TEST(ProviderContainer, KeepsInvalidatesAndCascades)
{
    ProviderContainer c;
    const auto a = c.read(keptProvider);
    EXPECT_EQ(c.read(keptProvider), a);
    const auto d = c.read(dependentProvider);
    c.invalidate(keptProvider);
    EXPECT_NE(c.read(keptProvider), a);
    EXPECT_NE(c.read(dependentProvider), d); // dropped with what it read
}

// A value just made is announced before the read that made it returns, and read from there it is
// that value: who follows it acts on it ahead of that reader.
TEST(ProviderContainer, AnnouncesEachValueItCreates)
{
    ProviderContainer c;
    QStringList created;
    std::shared_ptr<Counter> readThen;
    // The signal fires inside the read that builds the value. Reading again from the handler
    // returns that same value rather than building a second one, as readThen == a shows.
    QObject::connect(&c, &ProviderContainer::created, [&](const QString &name) {
        created << name;
        if (name == keptProvider.name())
            readThen = c.read(keptProvider);
    });
    const auto a = c.read(keptProvider);
    EXPECT_EQ(readThen, a);
    c.read(keptProvider);
    c.read(dependentProvider);
    c.invalidate(keptProvider);
    c.read(dependentProvider);
    // Trace: kept is built, the second read is cached, dependent is built, invalidating kept drops
    // both, then reading dependent rebuilds kept inside its factory before finishing itself.
    EXPECT_EQ(created, QStringList({"kept", "dependent", "kept", "dependent"}));
    EXPECT_EQ(readThen, c.read(keptProvider));
}

TEST(ProviderContainer, AutoDisposeLivesWhileWatched)
{
    ProviderContainer c;
    auto watcher = std::make_unique<QObject>();
    // watch ties the value's life to the watcher; processEvents lets any deferred disposal run
    // before the checks.
    const int first = c.watch(autoProvider, watcher.get())->id;
    processEvents();
    EXPECT_EQ(c.read(autoProvider)->id, first);
    // Destroying the watcher and then processing events disposes the value, so the next read
    // builds a new id.
    watcher.reset();
    processEvents();
    EXPECT_FALSE(c.exists(autoProvider));
    EXPECT_NE(c.read(autoProvider)->id, first);
}

TEST(ProviderContainer, OverrideReplacesTheValue)
{
    ProviderContainer c;
    auto fixed = std::make_shared<Counter>();
    c.overrideWith(keptProvider, fixed);
    EXPECT_EQ(c.read(keptProvider), fixed);
}

TEST(ProviderContainer, AutoDisposeGoesWhenWhatReadItIsDropped)
{
    // An auto-disposing value read while another was created lives as long as that one, no longer.
    static const Provider<Counter> readsAuto(QStringLiteral("readsAuto"), [](ProviderContainer &c) {
        c.read(autoProvider);
        return std::make_shared<Counter>();
    });
    ProviderContainer c;
    c.read(readsAuto);
    // A direct read with no watcher does not keep the value alive; only readsAuto's dependency
    // does, as the next check shows.
    const int first = c.read(autoProvider)->id;
    processEvents();
    EXPECT_TRUE(c.exists(autoProvider));
    c.invalidate(readsAuto);
    processEvents();
    EXPECT_FALSE(c.exists(autoProvider));
    EXPECT_NE(c.read(autoProvider)->id, first);
}
