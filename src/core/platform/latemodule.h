#pragma once

#include <QString>
#include <QStringList>

// A module library opened on its first use instead of at start-up, so that the libraries it brings
// are not loaded before the first frame. App's lie beside App (in the build tree and wherever the
// two are copied together); the host's beside the executable or in the build tree. A module exports
// one function, `entry`, that answers its entry table: a struct of typed function pointers declared
// in a header both sides include. The names looked up are unmangled, so the look-up does not depend
// on how a compiler spells a C++ name.
namespace LateModule {

// The address of the function `entry` of the module file `fileName`, looked for in each of
// `folders` in turn (the first that holds the file is opened). A file is opened once per process
// (never closed: what it makes uses its code for as long as that lives); null when the file or the
// function cannot be had, with `error` saying why. Safe to call from any thread.
void *entryFunction(const QStringList &folders, const QString &fileName, const char *entry, QString *error);
// As above, for a module beside App.
void *entryFunction(const QString &fileName, const char *entry, QString *error);

// The module's entry table: what its function `entry`, of type `const Entries *()`, answers.
template <typename Entries>
const Entries *entries(const QStringList &folders, const QString &fileName, const char *entry, QString *error)
{
    using Entry = const Entries *(*)();
    const auto answer = reinterpret_cast<Entry>(entryFunction(folders, fileName, entry, error));
    return answer ? answer() : nullptr;
}
template <typename Entries> const Entries *entries(const QString &fileName, const char *entry, QString *error)
{
    using Entry = const Entries *(*)();
    const auto answer = reinterpret_cast<Entry>(entryFunction(fileName, entry, error));
    return answer ? answer() : nullptr;
}

} // namespace LateModule
