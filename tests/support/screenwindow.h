#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "testshop.h"

// A shown window on a shop file, with the app-wide bottom messenger, that holds one screen. The
// messenger serves the whole window, or, as in the application, the area that holds the screens
// under the window's menu bar, which the pages shown over the window cover.
struct ScreenWindow : TestShop
{
    enum class Messages { overWindow, overScreens };

    explicit ScreenWindow(Messages messages = Messages::overWindow)
        : TestShop({.standingClock = false, .fakePrinters = false})
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *messagesOver = window.get();
        if (messages == Messages::overScreens) {
            layout->setSpacing(0);
            auto *menuBar = new QWidget(window.get());
            menuBar->setFixedHeight(28);
            layout->addWidget(menuBar);
            messagesOver = new QWidget(window.get());
            layout->addWidget(messagesOver, 1);
            layout = new QVBoxLayout(messagesOver);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        messenger = new AppMessenger(messagesOver);
        messenger->makeAppWide();
        window->show();
    }
    ~ScreenWindow()
    {
        window.reset();
        processEvents();
    }
    template <class W> W *put(W *screen)
    {
        layout->addWidget(screen);
        processEvents();
        return screen;
    }
    template <class W> W *find(const QString &name) const { return window->findChild<W *>(name); }
    // The page shown over the window, if any.
    PageOverlay *overlay() const
    {
        const auto all = window->findChildren<PageOverlay *>(QString(), Qt::FindDirectChildrenOnly);
        for (PageOverlay *o : all)
            if (o->isVisible())
                return o;
        return nullptr;
    }
    QString message() const { return messenger->currentMessage(); }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
    AppMessenger *messenger = nullptr;
};
