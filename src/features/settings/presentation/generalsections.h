#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;
struct BrandingDeps;
struct BrandingFields;
struct CurrencySectionDeps;

// The settings' own section bodies of the General tab. Each follows its holders while it lives.
namespace GeneralSections {

QWidget *branding(const BrandingDeps &deps, const BrandingFields &fields, bool dark, QWidget *parent = nullptr);
// The ways to the Shop Profile and Payment Settings pages: the shop's contact details, country,
// UPI ID, tax and stock switches, and the payment methods, which nothing else edits.
QWidget *shopProfileAndPayments(bool dark, QWidget *parent = nullptr);
QWidget *currency(const CurrencySectionDeps &deps, bool dark, QWidget *parent = nullptr);

// How the logo tile looks for a stored logo path.
enum class LogoLook { placeholder, image, broken };
LogoLook logoLookFor(const std::optional<QString> &logoPath);

// Where a chosen logo is copied: the branding folder, "logo_", the milliseconds and the chosen
// file's extension as written (none when it has none).
QString logoTargetPath(const QString &documentsDir, const QString &sourcePath, qint64 msSinceEpoch);

// Asks for a logo file, copies it into the branding folder and points the profile at it.
QCoro::Task<> pickLogo(BrandingDeps deps);

} // namespace GeneralSections
