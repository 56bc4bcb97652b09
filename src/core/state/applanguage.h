#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

// The languages of the user interface, in the order the language list shows them.
enum class AppLanguage { en, hi, ta, id };

namespace AppLanguageKeys {
inline const QString appLanguage = QStringLiteral("app_language");
}

QString appLanguageCode(AppLanguage language);
// The language's own name.
QString appLanguageLabel(AppLanguage language);
// A locale of the language alone, without a region.
QLocale appLanguageLocale(AppLanguage language);
// The member whose code equals the text exactly; en for any other text.
AppLanguage appLanguageFromCode(const QString &code);
QList<AppLanguage> allAppLanguages();
// The language codes of the supported locales, in member order.
QStringList supportedLocaleCodes();

// Holds the chosen language: en until the stored one loads.
class AppLanguageNotifier : public LoadedStateNotifier<AppLanguage>
{
    Q_OBJECT
public:
    explicit AppLanguageNotifier(std::shared_ptr<Preferences> prefs);
    // Writes the code, then publishes; a failing write throws before anything is published.
    QCoro::Task<> setLanguage(AppLanguage language);

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<AppLanguageNotifier> appLanguageProvider;
