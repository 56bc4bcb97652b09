#pragma once

#include <QString>

// The host's module libraries: the parts of plug-ins that need a library no start-up needs (Qt
// Bluetooth, Qt PrintSupport, Qt Pdf, Qt Network), built apart and opened on their first use so that
// the executable does not load those libraries when it starts. A module is looked for beside the
// executable, then in the build tree's folder of the host (tests and benchmarks run from elsewhere).
namespace HostModule {
// The address of `symbol` in the module file `module` (loaded on first use, never unloaded); null
// when the module or the symbol cannot be found, with `error` saying why (also logged).
void *symbol(const QString &module, const char *symbol, QString *error);
} // namespace HostModule
