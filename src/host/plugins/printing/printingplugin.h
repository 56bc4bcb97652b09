#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Printing services of the host: renders PDF pages (Qt Pdf) for the raster print path.
class PrintingPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit PrintingPlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    // rasterizePdf {pdf: bytes, width: pixels} -> list of pages (see PrintingPlatform::encodePage).
    void rasterizePdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
};
