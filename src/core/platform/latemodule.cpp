#include "core/platform/latemodule.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Opened
{
    void *entry = nullptr;
    QString error;
};

Opened openBesideApp(const QString &fileName, const char *entry)
{
    Opened opened;
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&LateModule::entryFunction), &self) || !self.dli_fname) {
        opened.error = u"cannot tell where the application library lies"_s;
        return opened;
    }
    const QString path = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + u'/' + fileName;
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        opened.error = QString::fromLocal8Bit(dlerror());
        return opened;
    }
    opened.entry = dlsym(handle, entry);
    if (!opened.entry)
        opened.error = path + u" lacks its entry "_s + QString::fromLatin1(entry);
    return opened;
}

// Each file is opened once: a module missing or broken stays so for the life of the process.
std::mutex g_mutex;
QHash<QString, Opened> g_opened;

} // namespace

void *LateModule::entryFunction(const QString &fileName, const char *entry, QString *error)
{
    const std::lock_guard lock(g_mutex);
    auto found = g_opened.find(fileName);
    if (found == g_opened.end())
        found = g_opened.insert(fileName, openBesideApp(fileName, entry));
    if (error)
        *error = found->error;
    return found->entry;
}
