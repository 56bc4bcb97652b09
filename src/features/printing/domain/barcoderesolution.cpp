/*
 * Resolves a scanned code against the local catalogue only: resolve trims it, asks the item lookup
 * repository read from the provider container, and answers found, not found or cancelled.
 */
#include "features/printing/domain/barcoderesolution.h"

#include <QRegularExpression>

#include "features/inventory/data/itemlookuprepository.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BarcodeResolver> barcodeResolverProvider(
    u"barcodeResolverProvider"_s, [](ProviderContainer &c) { return std::make_shared<LocalBarcodeResolver>(c); }, true);

// Accepts 8 to 14 ASCII digits after trimming, e.g. " 12345678 " passes while "1234567" and
// "1234-5678" do not.
bool looksLikeBarcode(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9]{8,14}$"_s);
    return pattern.match(text.trimmed()).hasMatch();
}

LocalBarcodeResolver::LocalBarcodeResolver(ProviderContainer &container) : m_container(container)
{
}

QCoro::Task<std::optional<Item>> LocalBarcodeResolver::findLocalItem(QString code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    auto items = m_container.read(itemLookupRepositoryProvider);
    co_return co_await items->findByCode(trimmed);
}

QCoro::Task<BarcodeResolveResult> LocalBarcodeResolver::resolve(QString raw, QPointer<QObject> context)
{
    const QString code = raw.trimmed();
    if (code.isEmpty())
        co_return BarcodeResolveNotFound{};
    const std::optional<Item> local = co_await findLocalItem(code);
    if (local)
        co_return BarcodeResolveFound{*local};
    // A context destroyed during the lookup yields cancelled instead of not found.
    if (!context)
        co_return BarcodeResolveCancelled{};
    // Carries the trimmed code, unlike the empty-code result above, which carries none.
    co_return BarcodeResolveNotFound{code};
}
