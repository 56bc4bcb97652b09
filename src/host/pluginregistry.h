#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class BinaryMessenger;
class PluginRegistry;

// What one plug-in gets to set itself up: the messenger its channels listen on and the view it
// serves. Handing a plug-in object to addPlugin keeps it alive as long as the registry; a registrar
// that is let go without one leaves nothing behind.
class PluginRegistrar
{
public:
    PluginRegistrar(PluginRegistry *registry, QString key);

    const QString &key() const { return m_key; }
    BinaryMessenger *messenger() const;
    QWidget *view() const;
    void addPlugin(QObject *plugin);

private:
    PluginRegistry *m_registry;
    QString m_key;
};

// Hands out registrars by plug-in key, remembers the order in which they were asked for and owns
// the plug-in objects; before they go, the messages already sent to them are delivered. The
// messenger must outlive it.
class PluginRegistry : public QObject
{
    Q_OBJECT
public:
    PluginRegistry(BinaryMessenger *messenger, QWidget *view, QObject *parent = nullptr);
    ~PluginRegistry() override;

    PluginRegistrar registrarForPlugin(const QString &key);

    BinaryMessenger *messenger() const { return m_messenger; }
    QWidget *view() const { return m_view; }
    // Every key asked for, in order.
    const QStringList &requestedKeys() const { return m_keys; }
    // The plug-in object registered under the key, or null.
    QObject *plugin(const QString &key) const;

private:
    friend class PluginRegistrar;
    void adopt(const QString &key, QObject *plugin);

    BinaryMessenger *m_messenger;
    QPointer<QWidget> m_view;
    QStringList m_keys;
    QList<QPair<QString, QObject *>> m_plugins;
};
