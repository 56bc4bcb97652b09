#pragma once

#include <QWidget>

#include "core/platform/binarymessenger.h"

class PluginRegistry;

// The view that runs the application library inside the main window: it owns the messenger
// between the library and the plug-ins, is the plug-in registry, and hands the library its content
// area through the library's one entry point. Like an embedded runtime, the library starts from the
// event loop, after the window has finished setting itself up and registered the plug-ins.
class EmbeddingView : public QWidget
{
    Q_OBJECT
public:
    explicit EmbeddingView(QWidget *parent = nullptr);
    ~EmbeddingView() override;

    BinaryMessenger *messenger() { return &m_messenger; }
    PluginRegistry *registry() { return m_registry; }
    QWidget *contentArea() { return m_contentArea; }

private:
    void startApplication();

    BinaryMessenger m_messenger;
    PluginRegistry *m_registry;
    QWidget *m_contentArea;
    bool m_started = false;
};
