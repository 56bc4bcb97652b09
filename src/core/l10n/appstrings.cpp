/*
 * Holds the per-language text tables in one static map and resolves a key by looking first in the
 * requested language, then in English, then falling back to the key itself.
 */
#include "core/l10n/appstrings.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {
using Table = QHash<QString, QString>;

const QHash<AppLanguage, Table> &tables()
{
    // This function-local static is built on the first call, C++ makes its initialisation
    // thread-safe, and every later call returns the same map. All four tables list the same
    // thirteen keys, so any key added to one table and missing from another falls back to English
    // in that language.
    static const QHash<AppLanguage, Table> all = {
        {AppLanguage::en,
         {
             {u"settings"_s, u"Settings"_s},
             {u"bill_number"_s, u"Bill Number"_s},
             {u"bill_number_daily"_s, u"Reset daily"_s},
             {u"bill_number_continuous"_s, u"Continuous"_s},
             {u"app_language"_s, u"App Language"_s},
             {u"kot"_s, u"Kitchen Order Ticket (KOT)"_s},
             {u"kot_enable"_s, u"Enable KOT printing"_s},
             {u"kot_auto"_s, u"Print KOT on checkout"_s},
             {u"data_backup"_s, u"Data Backup"_s},
             {u"download_backup"_s, u"Download backup (ZIP to Downloads)"_s},
             {u"restore_backup"_s, u"Restore from backup file"_s},
             {u"upi_payment"_s, u"UPI Payment"_s},
             {u"send_kot"_s, u"Send KOT"_s},
         }},
        {AppLanguage::hi,
         {
             {u"settings"_s, u"सेटिंग्स"_s},
             {u"bill_number"_s, u"बिल नंबर"_s},
             {u"bill_number_daily"_s, u"दैनिक रीसेट"_s},
             {u"bill_number_continuous"_s, u"लगातार"_s},
             {u"app_language"_s, u"ऐप भाषा"_s},
             {u"kot"_s, u"किचन ऑर्डर टिकट (KOT)"_s},
             {u"kot_enable"_s, u"KOT प्रिंटिंग चालू करें"_s},
             {u"kot_auto"_s, u"चेकआउट पर KOT प्रिंट करें"_s},
             {u"data_backup"_s, u"डेटा बैकअप"_s},
             {u"download_backup"_s, u"बैकअप डाउनलोड"_s},
             {u"restore_backup"_s, u"फ़ाइल से पुनर्स्थापित"_s},
             {u"upi_payment"_s, u"UPI भुगतान"_s},
             {u"send_kot"_s, u"KOT भेजें"_s},
         }},
        {AppLanguage::ta,
         {
             {u"settings"_s, u"அமைப்புகள்"_s},
             {u"bill_number"_s, u"பில் எண்"_s},
             {u"bill_number_daily"_s, u"தினசரி மீட்டமை"_s},
             {u"bill_number_continuous"_s, u"தொடர்ச்சி"_s},
             {u"app_language"_s, u"ஆப் மொழி"_s},
             {u"kot"_s, u"சமையலறை ஆர்டர் (KOT)"_s},
             {u"kot_enable"_s, u"KOT அச்சை இயக்கு"_s},
             {u"kot_auto"_s, u"செக்அவுட்டில் KOT அச்சு"_s},
             {u"data_backup"_s, u"தரவு காப்பு"_s},
             {u"download_backup"_s, u"காப்பு பதிவிறக்கம்"_s},
             {u"restore_backup"_s, u"கோப்பிலிருந்து மீட்டமை"_s},
             {u"upi_payment"_s, u"UPI கட்டணம்"_s},
             {u"send_kot"_s, u"KOT அனுப்பு"_s},
         }},
        {AppLanguage::id,
         {
             {u"settings"_s, u"Pengaturan"_s},
             {u"bill_number"_s, u"Nomor Tagihan"_s},
             {u"bill_number_daily"_s, u"Reset harian"_s},
             {u"bill_number_continuous"_s, u"Berkelanjutan"_s},
             {u"app_language"_s, u"Bahasa Aplikasi"_s},
             {u"kot"_s, u"Tiket Pesanan Dapur (KOT)"_s},
             {u"kot_enable"_s, u"Aktifkan cetak KOT"_s},
             {u"kot_auto"_s, u"Cetak KOT saat checkout"_s},
             {u"data_backup"_s, u"Cadangan Data"_s},
             {u"download_backup"_s, u"Unduh cadangan"_s},
             {u"restore_backup"_s, u"Pulihkan dari file"_s},
             {u"upi_payment"_s, u"Pembayaran UPI"_s},
             {u"send_kot"_s, u"Kirim KOT"_s},
         }},
    };
    return all;
}
} // namespace

QString AppStrings::t(AppLanguage language, const QString &key)
{
    const auto &all = tables();
    // Dereferenced without a check: the en entry is always present because the map above defines
    // it.
    const Table &english = *all.constFind(AppLanguage::en);
    const auto it = all.constFind(language);
    // Any language with no table of its own in the map uses English.
    const Table &table = it != all.constEnd() ? *it : english;
    if (auto found = table.constFind(key); found != table.constEnd())
        return *found;
    return english.value(key, key);
}
