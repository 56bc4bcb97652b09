/*
 * Registers the retention-window setting with the provider container and builds it on the stored
 * preferences, under the retention-days key, so a new window is written to storage before it is
 * published.
 */
#include "features/settings/domain/billarchiveretentiondays.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillArchiveRetentionDaysNotifier>
    billArchiveRetentionDaysProvider(u"billArchiveRetentionDaysProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<BillArchiveRetentionDaysNotifier>(c.read(preferencesProvider));
    });

BillArchiveRetentionDaysNotifier::BillArchiveRetentionDaysNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), BillArchiveKeys::retentionDays, WriteOrder::writeThenPublish)
{
}
