/*
 * Derives a default currency symbol from what the computer reports about its place.
 * SystemLocaleSource::snapshot gathers the time zone from the time-zone service, the locale from
 * LC_ALL or LANG and Qt's system locale, and the current UTC offset. currencySymbolFromSnapshot
 * then tries the zone table, the country table, the language table and finally the offset ranges,
 * stopping at the first match. currencyFingerprint joins the same inputs into one text, so a
 * caller can store it and compare it with a later one to see whether the system changed. Each
 * public task takes its own fresh snapshot.
 */
#include "core/state/currencylocale.h"

#include "core/platform/timezoneinfo.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

const Provider<SystemLocaleSource>
    systemLocaleSourceProvider(u"systemLocaleSourceProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<SystemLocaleSource>(Live(c, timeZoneInfoProvider));
    });

namespace {
// Prefix test, case-sensitive: "Asia/Tokyo" matches that name and any longer one that begins with
// it.
bool startsWithAny(const QString &s, std::initializer_list<const char16_t *> prefixes)
{
    for (const char16_t *p : prefixes)
        if (s.startsWith(QStringView(p)))
            return true;
    return false;
}

// Exact, case-sensitive equality with one of the items, so "in" does not match "IN"; the country
// lookup upper-cases first for that reason.
bool inList(const QString &s, std::initializer_list<const char16_t *> items)
{
    for (const char16_t *i : items)
        if (s == QStringView(i))
            return true;
    return false;
}
} // namespace

QString reduceLocaleName(const QString &name)
{
    QString n = name.trimmed();
    // Cuts at the first '.' or '@', whichever comes first: " en_IN.UTF-8 " trims to "en_IN.UTF-8"
    // and becomes "en_IN", and "de_DE@euro" becomes "de_DE". A name with neither is only trimmed.
    const qsizetype cut = n.indexOf(QRegularExpression(u"[.@]"_s));
    if (cut >= 0)
        n.truncate(cut);
    return n;
}

std::optional<QString> currencySymbolFromTimeZone(const std::optional<QString> &zone)
{
    // A missing or empty zone gives none, so the caller moves on to the region.
    if (!zone || zone->isEmpty())
        return std::nullopt;
    const QString z = zone->trimmed();
    if (z == u"Asia/Kolkata" || z == u"Asia/Calcutta")
        return u"₹"_s;
    // Europe/London is tested before the Europe/ prefix, which would otherwise give it "€".
    if (z == u"Europe/London")
        return u"£"_s;
    if (z.startsWith(u"Europe/"))
        return u"€"_s;
    if (z.startsWith(u"Asia/Manila"))
        return u"₱"_s;
    if (z.startsWith(u"Asia/Kuala_Lumpur") || z == u"Asia/Kuching")
        return u"RM"_s;
    if (startsWithAny(z, {u"Asia/Tokyo", u"Asia/Shanghai", u"Asia/Chongqing", u"Asia/Harbin", u"Asia/Urumqi",
                          u"Asia/Taipei", u"Asia/Macau", u"Asia/Hong_Kong"}))
        return u"¥"_s;
    if (startsWithAny(z, {u"Africa/Johannesburg", u"Africa/Windhoek", u"Africa/Gaborone"}))
        return u"R"_s;
    if (startsWithAny(z,
                      {u"America/", u"Australia/", u"Pacific/Auckland", u"Pacific/Fiji", u"Asia/Singapore",
                       u"Asia/Brunei", u"Asia/Dubai", u"Asia/Qatar", u"Asia/Bahrain", u"Asia/Kuwait", u"Asia/Riyadh"}))
        return u"$"_s;
    // Any zone not listed gives none rather than a guess, and the region decides next.
    return std::nullopt;
}

std::optional<QString> currencySymbolForCountryCode(const QString &code)
{
    // Upper-cased first, so "in" and "IN" both give "₹"; an empty or unknown code gives none.
    const QString c = code.toUpper();
    if (inList(c, {u"AT", u"BE", u"CY", u"DE", u"EE", u"ES", u"FI", u"FR", u"GR", u"IE", u"IT",
                   u"LT", u"LU", u"LV", u"MT", u"NL", u"PT", u"SK", u"SI", u"AD", u"MC", u"ME"}))
        return u"€"_s;
    if (inList(c, {u"US", u"AU", u"NZ", u"CA", u"SG", u"HK", u"AE", u"SA", u"QA", u"BH", u"KW", u"OM", u"BN"}))
        return u"$"_s;
    if (inList(c, {u"GB", u"IM", u"JE", u"GG"}))
        return u"£"_s;
    if (inList(c, {u"IN", u"NP", u"BD", u"LK", u"BT", u"MV"}))
        return u"₹"_s;
    if (inList(c, {u"JP", u"CN", u"TW", u"MO"}))
        return u"¥"_s;
    if (c == u"PH")
        return u"₱"_s;
    if (c == u"MY")
        return u"RM"_s;
    if (inList(c, {u"ZA", u"NA", u"BW", u"LS", u"SZ"}))
        return u"R"_s;
    return std::nullopt;
}

std::optional<QString> currencySymbolForLanguageCode(const QString &code)
{
    // Compared as given, with no case change, against the code taken from QLocale::languageToCode:
    // "hi" gives "₹", while "en" gives none and the offset decides.
    if (inList(code, {u"ja", u"zh"}))
        return u"¥"_s;
    if (inList(code, {u"hi", u"ta", u"te", u"kn", u"ml", u"mr", u"gu", u"pa", u"bn"}))
        return u"₹"_s;
    if (inList(code, {u"de", u"fr", u"it", u"es", u"pt", u"nl", u"fi"}))
        return u"€"_s;
    return std::nullopt;
}

QString currencySymbolFromOffset(int m)
{
    // Never returns none, so the chain in currencySymbolFromSnapshot always ends with a symbol.
    // Exact offsets are tested before the ranges: 330 (UTC+5:30) gives "₹", 150 falls in 120 to
    // 180 and gives "€", -300 gives "$", and an unmatched value such as 600 also gives "$".
    if (m == 330)
        return u"₹"_s;
    if (m == 480 || m == 540)
        return u"¥"_s;
    if (m == 0 || m == 60)
        return u"€"_s;
    if (m >= -600 && m <= -240)
        return u"$"_s;
    if (m >= 120 && m <= 180)
        return u"€"_s;
    return u"$"_s;
}

std::optional<QString> countryFromLocaleTag(const QString &tag)
{
    QString t = tag;
    // Dashes become underscores so "en-IN" and "en_IN" parse alike. i <= 0 rejects a tag with no
    // separator or one at the start, and i >= size - 1 rejects one at the end. Only exactly two
    // characters after the last separator count: "zh_Hant_TW" gives "TW", "en_US_POSIX" gives
    // none.
    t.replace(u'-', u'_');
    const qsizetype i = t.lastIndexOf(u'_');
    if (i <= 0 || i >= t.size() - 1)
        return std::nullopt;
    const QString candidate = t.mid(i + 1);
    if (candidate.size() != 2)
        return std::nullopt;
    return candidate.toUpper();
}

QString systemLocaleTag(const SystemLocaleSnapshot &s)
{
    // The process locale wins over Qt's UI locale; without a UI country the tag is the language
    // alone, e.g. "en".
    if (s.processLocaleName && !s.processLocaleName->isEmpty())
        return *s.processLocaleName;
    if (!s.uiCountryCode.isEmpty())
        return s.uiLanguageCode + u'_' + s.uiCountryCode;
    return s.uiLanguageCode;
}

std::optional<QString> systemCountryCode(const SystemLocaleSnapshot &s)
{
    // A process locale with no region, such as "C", falls through to the UI country instead of
    // giving none.
    if (s.processLocaleName && !s.processLocaleName->isEmpty())
        if (auto c = countryFromLocaleTag(*s.processLocaleName))
            return c;
    if (!s.uiCountryCode.isEmpty())
        return s.uiCountryCode.toUpper();
    return countryFromLocaleTag(systemLocaleTag(s));
}

QString currencySymbolFromSnapshot(const SystemLocaleSnapshot &s)
{
    // The zone is the strongest signal: "Asia/Kolkata" gives "₹" whatever the locale says. Without
    // a zone, LANG "en_GB.UTF-8" gives the region "GB" and so "£".
    if (auto zone = currencySymbolFromTimeZone(s.timeZone))
        return *zone;
    if (auto country = systemCountryCode(s))
        if (auto symbol = currencySymbolForCountryCode(*country))
            return *symbol;
    if (auto language = currencySymbolForLanguageCode(s.uiLanguageCode))
        return *language;
    return currencySymbolFromOffset(s.utcOffsetMinutes);
}

QString currencyFingerprint(const SystemLocaleSnapshot &s)
{
    // E.g. "en_IN|Asia/Kolkata|330", with an unknown zone written as "null". The offset is part of
    // it, so a daylight-saving change alone also gives a new text.
    return systemLocaleTag(s) + u'|' + s.timeZone.value_or(u"null"_s) + u'|' + QString::number(s.utcOffsetMinutes);
}

namespace {
std::optional<QString> processLocaleName()
{
    // LC_ALL is read before LANG; an unset or blank variable reduces to empty and the next one is
    // tried.
    for (const char *var : {"LC_ALL", "LANG"}) {
        const QString value = reduceLocaleName(qEnvironmentVariable(var));
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}
} // namespace

QCoro::Task<SystemLocaleSnapshot> SystemLocaleSource::snapshot()
{
    SystemLocaleSnapshot s;
    s.timeZone = co_await localTimeZoneName();
    s.processLocaleName = processLocaleName();
    const QLocale ui = QLocale::system();
    s.uiLanguageCode = QLocale::languageToCode(ui.language());
    // A locale with no territory leaves the country empty, which systemLocaleTag and
    // systemCountryCode treat as absent.
    if (ui.territory() != QLocale::AnyTerritory)
        s.uiCountryCode = QLocale::territoryToCode(ui.territory());
    // offsetFromUtc is in seconds; integer division gives whole minutes, e.g. 19800 s becomes 330.
    s.utcOffsetMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    co_return s;
}

QCoro::Task<QString> defaultCurrencySymbolFromSystem(SystemLocaleSource &source)
{
    const SystemLocaleSnapshot s = co_await source.snapshot();
    co_return currencySymbolFromSnapshot(s);
}

QCoro::Task<QString> systemCurrencyFingerprint(SystemLocaleSource &source)
{
    const SystemLocaleSnapshot s = co_await source.snapshot();
    co_return currencyFingerprint(s);
}

QCoro::Task<std::optional<QString>> SystemLocaleSource::localTimeZoneName()
{
    // With no service at hand the zone is simply unknown, and the detection starts at the region.
    if (!m_timeZones)
        co_return std::nullopt;
    try {
        auto info = m_timeZones();
        const QString zone = (co_await info->localTimezone()).trimmed();
        if (zone.isEmpty())
            co_return std::nullopt;
        co_return zone;
    } catch (const std::exception &) {
        // No time zone: the detection falls back to the region, language and offset.
        co_return std::nullopt;
    }
}
