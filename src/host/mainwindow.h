#pragma once

#include <QMainWindow>

class EmbeddingView;

// The application's one window. It embeds the view that runs the application library and
// registers the host's plug-ins on it and carries the menu bar; the library then sets the window's title, size,
// position and colour through window control and shows it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    EmbeddingView *embeddingView() const { return m_view; }

private:
    // "File" and "Edit"; the delegate adds the product menu after them.
    void buildMenuBar();

    EmbeddingView *m_view = nullptr;
};
