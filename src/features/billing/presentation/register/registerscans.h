#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "features/billing/presentation/register/registerdeps.h"

class QComboBox;
class QLabel;

// A code from the wedge scanner on the register: the item is found (locally, then online for a
// barcode) and added, and a banner at the top of the register says what happened.
class RegisterScans : public QObject
{
    Q_OBJECT
public:
    // `covered` tells when something else holds the cashier; a scan then adds nothing and says so.
    RegisterScans(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue, QWidget *registerPage,
                  std::function<bool()> covered);

    // A scan while one of the register's drop-downs has its list open closes the list (its choice
    // unchanged) and is handled.
    QCoro::Task<> handleScan(QString code);
    // The drop-down on `page` whose list is open now, or null.
    static QComboBox *openDropDownOf(const QWidget *page);
    QString bannerText() const;
    bool isBannerVisible() const;
    // Centres a shown banner again, after the register changed its width.
    void placeBanner();

private:
    void showScanResult(const QString &message, bool success);

    RegisterOpenBill m_bill;
    RegisterCatalogue m_catalogue;
    QPointer<QWidget> m_page;
    std::function<bool()> m_covered;
    QLabel *m_banner = nullptr;
    // The last message shown, without the mark the banner puts before it.
    QString m_bannerMessage;
};
