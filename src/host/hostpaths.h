#pragma once

#include <QString>

// Where the host keeps the application's files. By default the user's XDG locations: documents in
// the data folder (~/.local/share/zembira), a private temporary folder in the cache folder, the
// user's Downloads folder, and preferences.json and firebase_options.json in the config folder
// (~/.config/zembira), with secrets.json beside them. When ZEMBIRA_DATA_DIR is set, everything lives under it instead:
// documents/, downloads/, tmp/, preferences.json and firebase_options.json.
//
// The directory getters create the folder when it is missing and answer an empty string when that
// fails; the application's own folders (documents, temporary, configuration) are private to the
// user. The location getters only say where a folder belongs.
namespace HostPaths {
QString documentsLocation();
QString temporaryLocation();
QString downloadsLocation();
QString documentsDirectory();
QString temporaryDirectory();
QString downloadsDirectory();
QString configDirectory();
QString preferencesFile();
QString firebaseOptionsFile();
// The installation's secrets (readable by the owner only), beside the preference file.
QString secretsFile();
} // namespace HostPaths
