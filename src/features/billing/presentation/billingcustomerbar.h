#pragma once

#include <QWidget>

class ProviderContainer;
class QPushButton;
class QToolButton;

// The register's chip for the customer of the open bill: "Select contact", or the customer's name
// with a mark that detaches them; a click opens the picker sheet. Takes no space while the customer
// features are hidden.
class BillingCustomerBar : public QWidget
{
    Q_OBJECT
public:
    BillingCustomerBar(ProviderContainer &container, bool compact, bool fillWidth, QWidget *parent = nullptr);

private:
    void render();

    ProviderContainer &m_container;
    bool m_compact;
    bool m_fillWidth;
    QPushButton *m_chip = nullptr;
    QToolButton *m_detach = nullptr;
};
