#pragma once

#include <QObject>
#include <QString>

// The application's launch and termination hooks: it configures the default Firebase app while
// launching, and holds the product's web addresses.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);

    // Configures the default Firebase app from the installation's configuration unless one exists.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Closing the main window quits the application.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

    const QString &websiteUrl() const { return m_websiteUrl; }
    const QString &productsUrl() const { return m_productsUrl; }

private:
    // Whether the user chose to move the application from where it was started; always false
    // until that check exists.
    bool checkAndHandleDmgLaunch();
    // The product menu; empty until it exists.
    void installZembiraMenuItems();

    QString m_websiteUrl;
    QString m_productsUrl;
};
