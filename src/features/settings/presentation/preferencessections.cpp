#include "features/settings/presentation/preferencessections.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/providers/providercontainer.h"

namespace {

QWidget *placeholder(const QString &name, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(name);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    return body;
}

} // namespace

namespace PreferencesSections {

QWidget *billPrintOutput(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("billPrintOutputSection"), parent);
}

QWidget *receiptPrintPreferences(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("receiptPrintPreferencesSection"), parent);
}

QWidget *billing(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("billingSection"), parent);
}

QWidget *billNumber(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("billNumberSection"), parent);
}

QWidget *appLanguage(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("appLanguageSection"), parent);
}

QWidget *kot(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("kotSection"), parent);
}

QWidget *staffRole(ProviderContainer &, bool, QWidget *parent)
{
    return placeholder(QStringLiteral("staffRoleSection"), parent);
}

} // namespace PreferencesSections
