// One shop-profile save (29 keys) from the holder through the preference channel and the host's
// preference plug-in to the real preferences.json, beside the bare work it stands for: one atomic
// rewrite (write, sync, rename) of the same file.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "benchutil.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "host/plugins/preferences/preferencesplugin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A store as a shop that has used the application for a while has it: the profile and some forty
// other settings.
void fillWithOtherSettings(Preferences &prefs)
{
    for (int i = 0; i < 40; ++i)
        awaitTask(prefs.setString(u"setting_%1"_s.arg(i), u"value of setting %1"_s.arg(i)));
}

ShopProfile profileNumber(int n)
{
    ShopProfile p;
    p.shopName = u"Annapurna Tiffins %1"_s.arg(n);
    p.address = u"12, 4th Cross, Malleshwaram, Bengaluru 560003"_s;
    p.phone = u"+91 98450 12345"_s;
    p.email = u"hello@annapurna.example"_s;
    p.taxId = u"29ABCDE1234F1Z5"_s;
    p.country = u"India"_s;
    p.taxEnabled = n % 2 == 0;
    p.upiId = u"annapurna@upi"_s;
    p.receiptFooterLine1 = u"Thank you, visit again"_s;
    p.receiptFooterLine2 = u"Goods once sold are not taken back"_s;
    return p;
}

// The host's preference plug-in on a real file holding the other settings, and a loaded profile.
struct ProfileWorld
{
    explicit ProfileWorld(const QString &path)
        : plugin(&messenger, path), prefs(std::make_shared<Preferences>(&messenger))
    {
        awaitTask(prefs->ensureLoaded());
        fillWithOtherSettings(*prefs);
        profile = std::make_unique<ShopProfileNotifier>(prefs);
        awaitTask(profile->whenLoaded());
    }
    BinaryMessenger messenger;
    PreferencesPlugin plugin;
    std::shared_ptr<Preferences> prefs;
    std::unique_ptr<ShopProfileNotifier> profile;
};

void ProfileSaveOurs(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"preferences.json"_s);
    ProfileWorld world(path);
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        awaitTask(world.profile->saveProfile(profileNumber(++n)));
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

void ProfileSaveBare(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"preferences.json"_s);
    QByteArray bytes;
    {
        // The same file as the other run ends with.
        ProfileWorld world(path);
        awaitTask(world.profile->saveProfile(profileNumber(1)));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("the rewrite failed");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["file_bytes"] = double(bytes.size());
}

BENCHMARK(ProfileSaveOurs)->Name("ProfileSave/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(ProfileSaveBare)->Name("ProfileSave/bare")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

} // namespace

ZEMBIRA_BENCH_MAIN()
