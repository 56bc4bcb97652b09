#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// The application's documents, temporary and downloads directories, as the paths plug-in reports
// them. Each throws PlatformException when the plug-in cannot answer.
class PathProvider
{
public:
    explicit PathProvider(BinaryMessenger *messenger);

    QCoro::Task<QString> applicationDocumentsDirectory() const;
    QCoro::Task<QString> temporaryDirectory() const;
    QCoro::Task<QString> downloadsDirectory() const;

private:
    QCoro::Task<QString> ask(QString method) const;
    MethodChannel m_channel;
};

extern const Provider<PathProvider> pathProviderProvider;
