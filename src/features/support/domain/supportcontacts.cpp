/*
 * Supplies the build-time support phone and e-mail, and turns them into the chat and mail links
 * the Support page opens.
 */
#include "features/support/domain/supportcontacts.h"

using namespace Qt::Literals::StringLiterals;

namespace SupportContacts {

QString phoneNumber()
{
    return QStringLiteral(ZEMBIRA_SUPPORT_PHONE);
}

QString emailAddress()
{
    return QStringLiteral(ZEMBIRA_SUPPORT_EMAIL);
}

QUrl chatLink(const QString &phoneNumber)
{
    // Keeps digits only. For example, "+1 (555) 010-0000" becomes "15550100000".
    QString digits;
    for (const QChar c : phoneNumber)
        if (c.isDigit())
            digits += c;
    return QUrl(u"https://wa.me/"_s + digits);
}

QUrl mailLink(const QString &address)
{
    return QUrl(u"mailto:"_s + address);
}

} // namespace SupportContacts
