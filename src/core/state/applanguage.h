#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

// The languages of the user interface, in the order the language list shows them.
enum class AppLanguage { en, hi, ta, id };

// A language is stored by its code, which is its member name.
template <> struct EnumNames<AppLanguage>
{
    static constexpr std::pair<AppLanguage, QStringView> members[] = {
        {AppLanguage::en, u"en"}, {AppLanguage::hi, u"hi"}, {AppLanguage::ta, u"ta"}, {AppLanguage::id, u"id"}};
};

namespace AppLanguageKeys {
// A code that names no language reads as English.
inline const PreferenceKey<AppLanguage> appLanguage{QStringLiteral("app_language"), AppLanguage::en};
}

inline QString appLanguageCode(AppLanguage language)
{
    return toName(language);
}
// The language's own name.
QString appLanguageLabel(AppLanguage language);
// A locale of the language alone, without a region.
QLocale appLanguageLocale(AppLanguage language);
QList<AppLanguage> allAppLanguages();
// The language codes of the supported locales, in member order.
QStringList supportedLocaleCodes();

// Holds the chosen language: en until the stored one loads.
class AppLanguageNotifier : public PreferenceSetting<AppLanguage>
{
    Q_OBJECT
public:
    explicit AppLanguageNotifier(std::shared_ptr<Preferences> prefs);
    // Writes the code, then publishes; a failing write throws before anything is published.
    QCoro::Task<> setLanguage(AppLanguage language) { return set(language); }
};

extern const Provider<AppLanguageNotifier> appLanguageProvider;
