#include "host/appdelegate.h"

#include "host/firebase/firebaseapp.h"

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent), m_websiteUrl(QStringLiteral(ZEMBIRA_WEBSITE_URL)),
      m_productsUrl(m_websiteUrl + QStringLiteral("/#products"))
{
}

void AppDelegate::applicationWillFinishLaunching()
{
    if (!FirebaseApp::defaultApp())
        FirebaseApp::configure();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (!checkAndHandleDmgLaunch())
        installZembiraMenuItems();
}

bool AppDelegate::checkAndHandleDmgLaunch()
{
    return false;
}

void AppDelegate::installZembiraMenuItems()
{
}
