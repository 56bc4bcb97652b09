#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class ProviderContainer;
class QPushButton;

// The register's "KOT" chip: sends the open bill's lines, with the bill's table, to the kitchen
// printer and says how it went. Shown only while kitchen tickets are on and the bill has lines.
class SendKotButton : public QWidget
{
    Q_OBJECT
public:
    explicit SendKotButton(ProviderContainer &container, QWidget *parent = nullptr);

    QCoro::Task<> send();

private:
    void render();

    ProviderContainer &m_container;
    QPushButton *m_button = nullptr;
};
