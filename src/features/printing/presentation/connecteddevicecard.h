#pragma once

#include <QFrame>
#include <QList>

class QPushButton;

// A read-only card for a connected printer: a leading icon, the heading "Connected Device", the
// device's name in bold, an optional subtitle and trailing controls, tinted green.
class ConnectedDeviceCard : public QFrame
{
    Q_OBJECT
public:
    ConnectedDeviceCard(const QString &iconName, const QString &name, const QString &subtitle,
                        const QList<QWidget *> &trailing, QWidget *parent = nullptr);
};

// The small red close control of a connected card (tooltip "Disconnect").
QPushButton *makeDisconnectButton(QWidget *parent);
