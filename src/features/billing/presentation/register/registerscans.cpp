/*
 * Handles a code from the wedge scanner on the register page. handleScan refuses while the
 * register is covered and closes the page's own open drop-down list. It then asks the barcode
 * resolver for a local item and, when there is none, for a full resolution. A found item goes to
 * the billing controller. Both the resolver and the controller are taken at the start of the scan
 * and kept across its waits. Results appear on a label parented to the page, centred 80 px from
 * the top and hidden by a 2 s timer. placeBanner centres a shown banner again after a width
 * change.
 */
#include "features/billing/presentation/register/registerscans.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QTimer>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
constexpr auto scanBannerTime = 2s;
constexpr auto coveredScanMessageTime = 4s;
} // namespace

RegisterScans::RegisterScans(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue, QWidget *registerPage,
                             std::function<bool()> covered)
    : QObject(registerPage), m_bill(bill), m_catalogue(catalogue), m_page(registerPage), m_covered(std::move(covered))
{
    setObjectName(u"registerScans"_s);
    m_banner = new QLabel(registerPage);
    m_banner->setObjectName(u"scanBanner"_s);
    m_banner->setAlignment(Qt::AlignCenter);
    QFont bannerFont = m_banner->font();
    bannerFont.setBold(true);
    bannerFont.setPointSizeF(15 * 0.75);
    m_banner->setFont(bannerFont);
    m_banner->hide();
}

QCoro::Task<> RegisterScans::handleScan(QString code)
{
    // What covers the register holds the cashier (a payment taken, a question asked, a value
    // typed): an item added under it would not be what they see there. The scan is said, not kept.
    if (m_covered()) {
        // The code is quoted in the message, which stays up for 4 s, and it is dropped rather than
        // queued.
        showAppSnackBar(u"Scanned %1: not added while this window is open; close it and scan again."_s.arg(code),
                        MessageColors::danger, coveredScanMessageTime);
        co_return;
    }
    if (QComboBox *list = openDropDownOf(m_page))
        list->hidePopup();
    // The awaits below can outlive this object, so each later step checks self first.
    QPointer<RegisterScans> self(this);
    auto resolver = m_catalogue.barcodes();
    auto controller = m_bill.controller();
    std::optional<Item> local;
    // Starts as cancelled, so a scan that never reaches the resolver, or whose resolution is
    // cancelled, ends with no message.
    BarcodeResolveResult result = BarcodeResolveCancelled{};
    // The catalogue first; a code it lacks goes the resolver's road. A lookup the database refuses
    // ends the scan, said.
    try {
        local = co_await resolver->findLocalItem(code);
        if (!local && self) {
            // The "looking up" banner shows only for codes that look like barcodes; other codes go
            // to the resolver without it.
            if (looksLikeBarcode(code))
                showScanResult(u"Looking up product…"_s, true);
            const QPointer<QObject> context(m_page.data());
            result = co_await resolver->resolve(code, context);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingScreen: scan lookup failed"_s, AppLog::describe(e));
        if (self)
            showScanResult(u"✗ "_s + DatabaseFailure::describe(e), false);
        co_return;
    }
    if (!self)
        co_return;
    if (local) {
        // The banner shows only when addItem reports success; a false return shows nothing.
        if (controller->addItem(*local))
            showScanResult(u"✓ "_s + local->name + u" added"_s, true);
        co_return;
    }
    // Only found and not-found results are shown; any other result ends the scan silently.
    if (const auto *found = std::get_if<BarcodeResolveFound>(&result)) {
        if (controller->addItem(found->item))
            showScanResult(u"✓ "_s + found->item.name + u" added"_s, true);
    } else if (const auto *missing = std::get_if<BarcodeResolveNotFound>(&result)) {
        showScanResult(u"✗ Item not found: "_s + missing->code, false);
    }
}

QComboBox *RegisterScans::openDropDownOf(const QWidget *page)
{
    // A drop-down's list opens in a window of its own, a child of the box.
    const QWidget *popup = QApplication::activePopupWidget();
    // The active popup must have a QComboBox as its parent, that box must lie inside page, and the
    // box's list view must sit in that popup window; otherwise the result is null.
    auto *box = popup ? qobject_cast<QComboBox *>(popup->parentWidget()) : nullptr;
    if (!box || !page || !page->isAncestorOf(box) || box->view()->window() != popup)
        return nullptr;
    return box;
}

void RegisterScans::showScanResult(const QString &message, bool success)
{
    const QColor colour = success ? MessageColors::success : MessageColors::danger;
    m_banner->setText((success ? u"✔  "_s : u"⚠  "_s) + message);
    // The bare message is kept apart from the mark-prefixed label text, which is what bannerText
    // returns.
    m_bannerMessage = message;
    m_banner->setStyleSheet(u"QLabel { background: rgba(%1, %2, %3, 242); color: %4; border-radius: 12px; "
                            "padding: 10px 18px; }"_s.arg(colour.red())
                                .arg(colour.green())
                                .arg(colour.blue())
                                .arg(ThemeColors::onFill.name()));
    m_banner->adjustSize();
    // Centred across the page width: a page 800 wide and a banner 300 wide give x = 250.
    m_banner->move((m_page->width() - m_banner->width()) / 2, 80);
    m_banner->show();
    m_banner->raise();
    // Every message starts its own timer and none is cancelled: the banner goes 2 s after the
    // first of several quick messages.
    QPointer<QLabel> banner(m_banner);
    // The timer is tied to this object, and the banner is checked through a QPointer before it is
    // hidden.
    QTimer::singleShot(scanBannerTime, this, [banner] {
        if (banner)
            banner->hide();
    });
}

void RegisterScans::placeBanner()
{
    // A hidden banner is left where it is; it is placed again when the next message shows.
    if (!m_banner->isVisible())
        return;
    m_banner->adjustSize();
    m_banner->move((m_page->width() - m_banner->width()) / 2, 80);
}

QString RegisterScans::bannerText() const
{
    return m_bannerMessage;
}

bool RegisterScans::isBannerVisible() const
{
    return m_banner->isVisible();
}
