#pragma once

#include <QString>

// The shop's files hold customer names and phone numbers: folders are the user's alone (0700) and
// files readable and writable by the user only (0600). Existing ones are tightened, never loosened:
// only the group and other bits are taken away.
namespace FilePrivacy {
// Creates the folder (and missing parents) as 0700 and tightens it; false when it cannot be made.
bool ensurePrivateFolder(const QString &path);
// Tightens an existing file or folder; true when it is missing or now private.
bool tighten(const QString &path);
// Creates the file empty as 0600 when it is missing, else tightens it.
bool ensurePrivateFile(const QString &path);
} // namespace FilePrivacy
