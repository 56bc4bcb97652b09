#pragma once

#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/support/domain/supportcontacts.h"

class QFrame;
class ThemeModeNotifier;
class UrlLauncher;

// The Support page: the installed version with its update card, and the maker's chat and e-mail
// contacts, each of which can be copied or opened. A build without a chat number shows no chat card.
class SupportScreen : public QWidget
{
    Q_OBJECT
public:
    // `updateCard` is the version and update card, placed under its section label (ownership passes).
    // `chatNumber` and `email` are the contacts shown (the build's by default).
    SupportScreen(std::shared_ptr<ThemeModeNotifier> themeMode, std::shared_ptr<UrlLauncher> urlLauncher,
                  QWidget *updateCard, QWidget *parent = nullptr, QString chatNumber = SupportContacts::phoneNumber(),
                  QString email = SupportContacts::emailAddress());

private:
    QFrame *contactCard(const QString &name, const QColor &accent, const QString &glyph, const QString &label,
                        const QString &value, const QUrl &link);
    void copyValue(const QString &value);
    QCoro::Task<> openUrl(QUrl url);
    void renderLook();

    std::shared_ptr<ThemeModeNotifier> m_themeMode;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    QList<QFrame *> m_cards;
};
