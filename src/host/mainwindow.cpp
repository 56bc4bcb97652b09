#include "host/mainwindow.h"

#include "host/embeddingview.h"
#include "host/generatedpluginregistrant.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The window's own frame, until the application library sets its options.
    setWindowTitle(QStringLiteral("Zembira"));
    resize(kInitialWidth, kInitialHeight);

    // The view starts the application library once the event loop runs.
    m_view = new EmbeddingView;
    const QRect frame = geometry();
    setCentralWidget(m_view);
    // Taking a view must not change the frame the window was given.
    setGeometry(frame);
    RegisterGeneratedPlugins(m_view->registry());
}
