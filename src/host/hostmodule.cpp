/*
 * Opens a module file with dlopen from the first of two folders that has it and looks one symbol
 * up in it, with each failure written into error and logged.
 */
#include "host/hostmodule.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void *openModule(const QString &module, QString *error)
{
    const QStringList folders{QCoreApplication::applicationDirPath(), QStringLiteral(ZEMBIRA_HOST_MODULE_DIR)};
    for (const QString &folder : folders) {
        const QString path = folder + u'/' + module;
        // A file that is found but fails to open ends the search; the next folder is not tried.
        if (!QFile::exists(path))
            continue;
        // RTLD_NOW resolves every symbol at open, so a missing dependency fails here rather than
        // at a later call.
        if (void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
            return handle;
        *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    *error = module + u" is missing (looked in "_s + folders.join(u", "_s) + u')';
    return nullptr;
}
} // namespace

void *HostModule::symbol(const QString &module, const char *symbol, QString *error)
{
    void *handle = openModule(module, error);
    if (!handle) {
        AppLog::e(LogTag::plugins, u"Cannot load "_s + module, *error);
        return nullptr;
    }
    void *found = dlsym(handle, symbol);
    if (!found) {
        *error = QString::fromLocal8Bit(dlerror());
        AppLog::e(LogTag::plugins, u"Cannot find "_s + QString::fromLatin1(symbol) + u" in "_s + module, *error);
    }
    return found;
}
