#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/providers/live.h"
#include "core/providers/providercontainer.h"

// Deriving the currency symbol from the computer's time zone, region, language and UTC offset.

// What the computer says about where it is, read once per derivation.
struct SystemLocaleSnapshot
{
    // The local time zone's IANA name, trimmed; none when unknown or the service failed.
    std::optional<QString> timeZone;
    // The process locale name reduced to language and region ("en_IN.UTF-8" gives "en_IN");
    // none when it cannot be read.
    std::optional<QString> processLocaleName;
    // The user-interface locale's language and country codes ("en", "IN"; the country may be empty).
    QString uiLanguageCode;
    QString uiCountryCode;
    // The current local offset from UTC in whole minutes, negative west of UTC.
    int utcOffsetMinutes = 0;
};

// Reduces a POSIX locale name to language and region: the encoding (".UTF-8") and modifier
// ("@euro") are dropped.
QString reduceLocaleName(const QString &name);

std::optional<QString> currencySymbolFromTimeZone(const std::optional<QString> &zone);
std::optional<QString> currencySymbolForCountryCode(const QString &code);
std::optional<QString> currencySymbolForLanguageCode(const QString &code);
QString currencySymbolFromOffset(int offsetMinutes);

// The region of a locale tag ("en_IN", "en-IN"): two characters after the last separator,
// upper-cased; none otherwise.
std::optional<QString> countryFromLocaleTag(const QString &tag);
QString systemLocaleTag(const SystemLocaleSnapshot &s);
std::optional<QString> systemCountryCode(const SystemLocaleSnapshot &s);
// Zone, then region, then language, then offset.
QString currencySymbolFromSnapshot(const SystemLocaleSnapshot &s);
// Locale tag, zone (or "null") and offset joined by "|": any change of them gives a new text.
QString currencyFingerprint(const SystemLocaleSnapshot &s);

class TimeZoneInfo;

// Reads the snapshot from the platform: the time-zone plug-in, the locale environment and Qt's
// system locale. Tests replace it through its provider.
class SystemLocaleSource
{
public:
    explicit SystemLocaleSource(Live<TimeZoneInfo> timeZones = {}) : m_timeZones(std::move(timeZones)) {}
    virtual ~SystemLocaleSource() = default;
    virtual QCoro::Task<SystemLocaleSnapshot> snapshot();

protected:
    // The IANA zone name from the time-zone plug-in, trimmed; none when empty or on any failure.
    virtual QCoro::Task<std::optional<QString>> localTimeZoneName();

private:
    // Read when a zone is asked for: the service is reached only while a currency is derived.
    Live<TimeZoneInfo> m_timeZones;
};

extern const Provider<SystemLocaleSource> systemLocaleSourceProvider;

QCoro::Task<QString> defaultCurrencySymbolFromSystem(SystemLocaleSource &source);
QCoro::Task<QString> systemCurrencyFingerprint(SystemLocaleSource &source);
