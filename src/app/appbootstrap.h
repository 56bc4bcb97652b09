#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class PosApp;
class ProviderContainer;
class QLabel;
class QStackedLayout;

// Prepares the database before anything else is shown: the splash screen while it opens (once that
// takes long enough to notice), creates or upgrades the file and seeds a new one; then the
// application, or the start-up error screen when preparing failed. The application and its shell
// are made while the file opens, hidden and without a page: the pages read the database and come
// once it is ready. Once the application's first frame is up it starts filling in the sample
// pictures and loading the dining tables, clears what a killed backup or restore left behind and
// checks that the database is sound and takes writes, with a banner above everything when it does
// not; each database opened again after a restore dropped it is checked the same way.
class AppBootstrap : public QWidget
{
    Q_OBJECT
public:
    explicit AppBootstrap(ProviderContainer &container, QWidget *parent = nullptr);

    bool isReady() const { return m_ready; }
    QString initError() const { return m_initError; }
    QWidget *currentView() const;
    // The banner's text; empty while it is hidden.
    QString bannerText() const;
    // The checks after the first frame have finished.
    bool isHousekeepingDone() const { return m_housekeepingDone; }

signals:
    // A view is in place: the splash, the application or the error screen.
    void viewShown();
    void settled();

private:
    QCoro::Task<> init();
    void makeApp();
    void showSplash();
    QCoro::Task<> afterFirstFrame();
    // SQLite's quick check, then (on a sound file) the write check; a banner names what stops sales.
    QCoro::Task<> checkDatabase();
    void showReady();
    void showError(const QString &error);
    void showBanner(const QString &text);

    ProviderContainer &m_container;
    QLabel *m_banner;
    QStackedLayout *m_stack;
    QPointer<PosApp> m_app;
    bool m_ready = false;
    bool m_housekeepingDone = false;
    // The banner names the damage of the open database's file.
    bool m_showsDamage = false;
    QString m_initError;
};
