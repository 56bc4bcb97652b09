#include "core/state/applanguage.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<AppLanguageNotifier> appLanguageProvider(u"appLanguageProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<AppLanguageNotifier>(c.read(preferencesProvider));
});

QString appLanguageCode(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en:
        return u"en"_s;
    case AppLanguage::hi:
        return u"hi"_s;
    case AppLanguage::ta:
        return u"ta"_s;
    case AppLanguage::id:
        return u"id"_s;
    }
    return u"en"_s;
}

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
    return u"English"_s;
}

QLocale appLanguageLocale(AppLanguage language)
{
    return QLocale(QLocale::codeToLanguage(appLanguageCode(language)), QLocale::AnyTerritory);
}

QList<AppLanguage> allAppLanguages()
{
    return {AppLanguage::en, AppLanguage::hi, AppLanguage::ta, AppLanguage::id};
}

AppLanguage appLanguageFromCode(const QString &code)
{
    for (AppLanguage l : allAppLanguages())
        if (appLanguageCode(l) == code)
            return l;
    return AppLanguage::en;
}

QStringList supportedLocaleCodes()
{
    QStringList codes;
    for (AppLanguage l : allAppLanguages())
        codes << appLanguageCode(l);
    return codes;
}

AppLanguageNotifier::AppLanguageNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(AppLanguage::en), m_prefs(std::move(prefs))
{
    PreferenceLoad::start<AppLanguage>(
        this, m_prefs,
        [](const Preferences &p) {
            return appLanguageFromCode(p.getString(AppLanguageKeys::appLanguage).value_or(QString()));
        },
        AppLanguage::en, u"AppLanguageNotifier"_s);
}

QCoro::Task<> AppLanguageNotifier::setLanguage(AppLanguage language)
{
    co_await m_prefs->ensureLoaded();
    requireWritten(co_await m_prefs->setString(AppLanguageKeys::appLanguage, appLanguageCode(language)),
                   AppLanguageKeys::appLanguage);
    setState(language);
}
