#pragma once

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "core/platform/channels.h"
#include "core/platform/preferences.h"
#include "core/widgets/appsnackbar.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "testenv.h"

// A shown window holding one page on a fresh test world, with the app-wide bottom messenger. With
// `realPreferences` the host's own preference plug-in keeps preferences.json in the data folder,
// and restart() brings up a new plug-in and a new container on that file, as a new process would.
class PageWindow
{
public:
    explicit PageWindow(bool realPreferences = false)
    {
        if (realPreferences) {
            env.plugins().unregister(Channels::preferences);
            startPreferences();
        }
        container = &env.container();
        showWindow();
    }
    ~PageWindow()
    {
        window.reset();
        processEvents();
    }

    template <class W> W *put(W *page)
    {
        window->layout()->addWidget(page);
        processEvents();
        return page;
    }
    template <class W> W *find(const QString &name) const { return window->findChild<W *>(name); }
    QString message() const { return messenger->currentMessage(); }
    static void press(QWidget *w, Qt::Key key = Qt::Key_Space)
    {
        w->setFocus();
        QTest::keyClick(w, key);
    }

    QString preferencesFile() const { return env.dataDir() + QStringLiteral("/preferences.json"); }
    // The page and its container go; a new plug-in reads the file and a new container starts empty.
    void restart()
    {
        window.reset();
        processEvents();
        fresh = std::make_unique<ProviderContainer>(&env.messenger());
        container = fresh.get();
        plugin.reset();
        startPreferences();
        showWindow();
    }

    TestEnv env;
    ProviderContainer *container = nullptr;
    std::unique_ptr<ProviderContainer> fresh;
    std::unique_ptr<PreferencesPlugin> plugin;
    std::unique_ptr<QWidget> window;
    AppMessenger *messenger = nullptr;

private:
    void startPreferences() { plugin = std::make_unique<PreferencesPlugin>(&env.messenger(), preferencesFile()); }
    void showWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        messenger = new AppMessenger(window.get());
        messenger->makeAppWide();
        window->show();
        processEvents();
    }
};
