#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "testshop.h"

// A shown window on a shop file, with the app-wide bottom messenger, that holds one screen.
struct ScreenWindow : TestShop
{
    ScreenWindow() : TestShop({.standingClock = false, .fakePrinters = false})
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        messenger = new AppMessenger(window.get());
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
