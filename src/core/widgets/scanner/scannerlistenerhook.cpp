/*
 * Registers a provider whose hook builds a ScannerListener over a scope.
 */
#include "core/widgets/scanner/scannerlistenerhook.h"

#include "core/widgets/scanner/scannerlistener.h"

const Provider<ScannerListenerHook>
    scannerListenerHookProvider(QStringLiteral("scannerListenerHookProvider"), [](ProviderContainer &) {
        auto hook = std::make_shared<ScannerListenerHook>();
        hook->install = [](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
            // Parented to the scope, the listener is destroyed with it; a null scope yields null.
            return scope ? new ScannerListener(scope, std::move(onScan)) : nullptr;
        };
        return hook;
    });
