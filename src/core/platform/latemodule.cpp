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

Opened openAt(const QString &path, const char *entry)
{
    Opened opened;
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

Opened openIn(const QStringList &folders, const QString &fileName, const char *entry)
{
    for (const QString &folder : folders) {
        const QString path = folder + u'/' + fileName;
        if (QFile::exists(path))
            return openAt(path, entry);
    }
    return {nullptr, fileName + u" is missing (looked in "_s + folders.join(u", "_s) + u')'};
}

// Each file is opened once: a module missing or broken stays so for the life of the process.
std::mutex g_mutex;
QHash<QString, Opened> g_opened;

// Each file is opened once, by `open` the first time it is asked for.
template <typename Open> void *openedOnce(const QString &fileName, QString *error, Open open)
{
    const std::lock_guard lock(g_mutex);
    auto found = g_opened.find(fileName);
    if (found == g_opened.end())
        found = g_opened.insert(fileName, open());
    if (error)
        *error = found->error;
    return found->entry;
}

} // namespace

void *LateModule::entryFunction(const QStringList &folders, const QString &fileName, const char *entry, QString *error)
{
    return openedOnce(fileName, error, [&] { return openIn(folders, fileName, entry); });
}

void *LateModule::entryFunction(const QString &fileName, const char *entry, QString *error)
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&openAt), &self) || !self.dli_fname) {
        if (error)
            *error = u"cannot tell where the application library lies"_s;
        return nullptr;
    }
    // Beside App the file is opened where it must lie, so a missing one is said in the loader's words.
    const QString path = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + u'/' + fileName;
    return openedOnce(fileName, error, [&] { return openAt(path, entry); });
}
