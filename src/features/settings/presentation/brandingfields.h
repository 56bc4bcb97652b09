#pragma once

class QLineEdit;
class QPlainTextEdit;
class QWidget;
struct ShopProfile;

// The five branding text fields. The settings screen owns them, so typed text survives tab changes
// and redraws; the branding section only places and saves them.
struct BrandingFields
{
    QLineEdit *businessName = nullptr;
    QLineEdit *taxId = nullptr;
    QPlainTextEdit *storeAddress = nullptr;
    QLineEdit *footerLine1 = nullptr;
    QLineEdit *footerLine2 = nullptr;

    // The five fields, hidden, as children of `owner`.
    static BrandingFields create(QWidget *owner);
    // Hides the fields and hands them back to `owner`, so they outlive the section that showed them.
    void park(QWidget *owner) const;
    // Fills the fields from the profile; a field equal to its value keeps its caret and selection.
    void syncFrom(const ShopProfile &profile) const;
};
