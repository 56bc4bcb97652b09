#pragma once

#include <QString>
#include <QUrl>

// The maker's support contacts, fixed when the application is built, and the links that open them.
namespace SupportContacts {
// The chat number in international form, with its leading plus sign; empty when the build has none.
QString phoneNumber();
QString emailAddress();
// The click-to-chat web link: the number's digits (no plus sign, no spaces) form its path.
QUrl chatLink(const QString &phoneNumber);
QUrl mailLink(const QString &address);
} // namespace SupportContacts
