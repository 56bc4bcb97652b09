/*
 * Names of the platform channels the application library shares with the host's plug-ins. Clients
 * such as FilePicker, FirebaseAuth and GoogleSignIn build their MethodChannel from one of these
 * strings, so each name must match, character for character, the name the host registers on its
 * side. Renaming one here changes only this side of the link.
 */
#pragma once

#include <QString>

// Names of the platform channels between the application library and the host's plug-ins.
namespace Channels {
inline const QString preferences = QStringLiteral("zembira/preferences");
inline const QString pathProvider = QStringLiteral("zembira/path_provider");
inline const QString windowManager = QStringLiteral("zembira/window_manager");
inline const QString screenRetriever = QStringLiteral("zembira/screen_retriever");
inline const QString packageInfo = QStringLiteral("zembira/package_info");
inline const QString timezone = QStringLiteral("zembira/timezone");
inline const QString urlLauncher = QStringLiteral("zembira/url_launcher");
inline const QString firebaseCore = QStringLiteral("zembira/firebase_core");
inline const QString firebaseAnalytics = QStringLiteral("zembira/firebase_analytics");
inline const QString firebaseAuth = QStringLiteral("zembira/firebase_auth");
inline const QString firebaseFirestore = QStringLiteral("zembira/firebase_firestore");
inline const QString firebaseStorage = QStringLiteral("zembira/firebase_storage");
inline const QString deviceInfo = QStringLiteral("zembira/device_info");
inline const QString filePicker = QStringLiteral("zembira/file_picker");
inline const QString fileSelector = QStringLiteral("zembira/file_selector");
// The events of the Bluetooth LE client use this name with "/events" appended, which is kept as
// kBleEventsChannel next to that client rather than in this list.
inline const QString bleCentral = QStringLiteral("zembira/ble_central");
inline const QString secureStorage = QStringLiteral("zembira/secure_storage");
inline const QString googleSignIn = QStringLiteral("zembira/google_sign_in");
inline const QString printing = QStringLiteral("zembira/printing");
inline const QString share = QStringLiteral("zembira/share");
} // namespace Channels
