#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"

class Preferences;

namespace CompanyIdKeys {
inline const QString companyId = QStringLiteral("company_id");
}

// Where screens read the workspace's company id, the identifier of the backup account this device
// belongs to. It is an identifier, not a secret, so it may be shown and copied.
class CompanyIdSource
{
public:
    virtual ~CompanyIdSource() = default;
    // The stored company id; none when the device is not linked to a workspace (a blank text
    // counts as none) or when it cannot be read.
    virtual QCoro::Task<std::optional<QString>> getCompanyId() = 0;
};

// Reads the account setting that the backup account keeps the company id under.
class PreferenceCompanyIdSource : public CompanyIdSource
{
public:
    explicit PreferenceCompanyIdSource(std::shared_ptr<Preferences> prefs);
    QCoro::Task<std::optional<QString>> getCompanyId() override;

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<CompanyIdSource> companyIdSourceProvider;
