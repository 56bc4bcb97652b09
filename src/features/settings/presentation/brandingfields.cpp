#include "features/settings/presentation/brandingfields.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/state/shopprofile.h"

using namespace Qt::Literals::StringLiterals;

BrandingFields BrandingFields::create(QWidget *owner)
{
    auto line = [owner](const QString &name, const QString &label) {
        auto *edit = new QLineEdit(owner);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        edit->hide();
        return edit;
    };
    BrandingFields fields;
    fields.businessName = line(u"businessNameField"_s, u"Business Name"_s);
    fields.taxId = line(u"taxIdField"_s, u"Tax Registration ID (VAT/GST)"_s);
    fields.storeAddress = new QPlainTextEdit(owner);
    fields.storeAddress->setObjectName(u"storeAddressField"_s);
    fields.storeAddress->setAccessibleName(u"Store Address"_s);
    // Tab leaves the field, as in every other field of the screen.
    fields.storeAddress->setTabChangesFocus(true);
    fields.storeAddress->hide();
    fields.footerLine1 = line(u"footerLine1Field"_s, u"Footer line 1"_s);
    fields.footerLine2 = line(u"footerLine2Field"_s, u"Footer line 2"_s);
    return fields;
}

void BrandingFields::park(QWidget *owner) const
{
    for (QWidget *field :
         std::initializer_list<QWidget *>{businessName, taxId, storeAddress, footerLine1, footerLine2}) {
        field->hide();
        field->setParent(owner);
    }
}

void BrandingFields::syncFrom(const ShopProfile &profile) const
{
    auto setLine = [](QLineEdit *edit, const QString &value) {
        if (edit->text() != value)
            edit->setText(value);
    };
    setLine(businessName, profile.shopName);
    setLine(taxId, profile.taxId);
    if (storeAddress->toPlainText() != profile.address)
        storeAddress->setPlainText(profile.address);
    setLine(footerLine1, profile.receiptFooterLine1);
    setLine(footerLine2, profile.receiptFooterLine2);
}
