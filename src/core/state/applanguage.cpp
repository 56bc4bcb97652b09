/*
 * Provides the language setting, and maps each interface language to its label, locale and code.
 */
#include "core/state/applanguage.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<AppLanguageNotifier> appLanguageProvider(u"appLanguageProvider"_s, [](ProviderContainer &c) {
    // The notifier stores its value in the preferences read from the container.
    return std::make_shared<AppLanguageNotifier>(c.read(preferencesProvider));
});

QString appLanguageLabel(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en:
        return u"English"_s;
    case AppLanguage::hi:
        return u"हिन्दी"_s;
    case AppLanguage::ta:
        return u"தமிழ்"_s;
    case AppLanguage::id:
        return u"Bahasa Indonesia"_s;
    }
    // Reached only for a value outside the four enumerators; such a value is labelled as English.
    return u"English"_s;
}

QLocale appLanguageLocale(AppLanguage language)
{
    // The code is turned back into a QLocale language, and AnyTerritory leaves the region open, so
    // "ta" gives Tamil in no particular country.
    return QLocale(QLocale::codeToLanguage(appLanguageCode(language)), QLocale::AnyTerritory);
}

QList<AppLanguage> allAppLanguages()
{
    return {AppLanguage::en, AppLanguage::hi, AppLanguage::ta, AppLanguage::id};
}

QStringList supportedLocaleCodes()
{
    QStringList codes;
    // Follows allAppLanguages, so the codes come out as en, hi, ta, id.
    for (AppLanguage l : allAppLanguages())
        codes << appLanguageCode(l);
    return codes;
}

// The code is written before it is published, and a failed write raises, so listeners never see a
// language that was not stored.
AppLanguageNotifier::AppLanguageNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), AppLanguageKeys::appLanguage, WriteOrder::writeThenPublish,
                        OnWriteFailure::raise)
{
}
