#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>

class ProviderContainer;
class QStackedLayout;

// Prepares the database before anything else is shown: the splash screen while it opens, creates or
// upgrades the file, seeds a new one and fills in the sample pictures (waiting at most 20 seconds
// for those); then the application, or the start-up error screen when preparing failed.
class AppBootstrap : public QWidget
{
    Q_OBJECT
public:
    explicit AppBootstrap(ProviderContainer &container, QWidget *parent = nullptr);

    bool isReady() const { return m_ready; }
    QString initError() const { return m_initError; }
    QWidget *currentView() const;

    // How long start-up waits for the sample pictures; tests shorten it.
    static void setBackfillTimeout(std::chrono::milliseconds timeout);

signals:
    void settled();

private:
    QCoro::Task<> init();
    void showReady();
    void showError(const QString &error);

    ProviderContainer &m_container;
    QStackedLayout *m_stack;
    bool m_ready = false;
    QString m_initError;
};
