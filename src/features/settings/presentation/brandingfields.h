#pragma once

#include <QString>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
struct ShopProfile;
struct ShopProfileChanges;

// The five branding text fields. The settings screen owns them, so typed text survives tab changes
// and redraws; the branding section only places and saves them. They remember the profile values
// they were last filled with, so that a save writes only what was typed here and a save made
// elsewhere reaches every field not edited here.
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
    // Fills each field not edited since it was last filled, and each whose edit the profile now holds
    // (a footer trimmed); an edit the profile does not hold stays. A field equal to its value keeps its
    // caret and selection.
    void syncFrom(const ShopProfile &profile) const;
    // The fields edited since they were last filled, as a save stores them (footers trimmed); none when
    // nothing was edited.
    std::optional<ShopProfileChanges> edits() const;

private:
    // The values the fields were last filled with, in field order; shared by the copies the section
    // keeps.
    std::shared_ptr<std::array<QString, 5>> m_filled = std::make_shared<std::array<QString, 5>>();
};
