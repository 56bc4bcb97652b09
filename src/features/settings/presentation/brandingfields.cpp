/*
 * Implements BrandingFields by describing each of the five fields as a Slot that links the widget
 * to its ShopProfile member and its ShopProfileChanges member. syncFrom and edits walk the slots
 * in the same order as the shared m_filled array, so slot i always pairs with record i. syncFrom
 * writes profile values into fields and records them; edits compares each field with its record to
 * build a change. create makes hidden fields owned by the given widget, and park takes them back.
 */
#include "features/settings/presentation/brandingfields.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/state/shopprofile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One branding field: the profile value it shows, the change that saves it, and whether a save trims
// it.
struct Slot
{
    QWidget *field;
    QString ShopProfile::*value;
    std::optional<QString> ShopProfileChanges::*change;
    bool trimmed;
};

// Tells the two field kinds apart by cast: anything that is not a QLineEdit is treated as the
// plain-text address field.
QString textOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    return static_cast<const QPlainTextEdit *>(field)->toPlainText();
}

// Skips the write when the text already matches, which is what keeps the caret and selection of an
// unchanged field.
void show(QWidget *field, const QString &value)
{
    if (textOf(field) == value)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setText(value);
    else
        static_cast<QPlainTextEdit *>(field)->setPlainText(value);
}

// This order fixes each field's index into m_filled. Only the two footer lines are trimmed on
// save.
std::array<Slot, 5> slotsOf(const BrandingFields &f)
{
    return {{{f.businessName, &ShopProfile::shopName, &ShopProfileChanges::shopName, false},
             {f.taxId, &ShopProfile::taxId, &ShopProfileChanges::taxId, false},
             {f.storeAddress, &ShopProfile::address, &ShopProfileChanges::address, false},
             {f.footerLine1, &ShopProfile::receiptFooterLine1, &ShopProfileChanges::receiptFooterLine1, true},
             {f.footerLine2, &ShopProfile::receiptFooterLine2, &ShopProfileChanges::receiptFooterLine2, true}}};
}

QString saved(const Slot &slot)
{
    const QString text = textOf(slot.field);
    return slot.trimmed ? text.trimmed() : text;
}

} // namespace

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
    const std::array<Slot, 5> all = slotsOf(*this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Slot &slot = all[i];
        QString &filled = m_filled->at(i);
        const QString &value = profile.*slot.value;
        // A field is left alone only when it was typed in since its last fill and the profile does
        // not hold that text. Example: filled with "Shop", typed "Shop 2", profile still "Shop",
        // so it is kept. Footer typed as " Thanks " with the profile now "Thanks": saved() gives
        // "Thanks", so the field is refilled.
        if (textOf(slot.field) != filled && saved(slot) != value)
            continue;
        show(slot.field, value);
        // Recording the value makes the field count as unedited until the user types in it again.
        filled = value;
    }
}

std::optional<ShopProfileChanges> BrandingFields::edits() const
{
    ShopProfileChanges changes;
    bool any = false;
    const std::array<Slot, 5> all = slotsOf(*this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Slot &slot = all[i];
        // The raw text is compared, so whitespace-only changes to a footer still count as edits
        // and save the trimmed text.
        if (textOf(slot.field) == m_filled->at(i))
            continue;
        changes.*slot.change = saved(slot);
        any = true;
    }
    // No edited field gives nullopt, so callers can skip the save entirely.
    if (!any)
        return std::nullopt;
    return changes;
}
