#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;

// The payment page's right column: a tile per payment method, the UPI panel, the keypad with
// quick cash, and "Clear Entry". It shows what the page gives it and reports each tap.
class CheckoutPaymentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CheckoutPaymentPanel(QWidget *parent);

    // The tiles (rebuilt when the methods changed, then in tab order after `tabBefore`) with the
    // chosen one checked, in the given look.
    void showMethods(const QStringList &methods, const QString &chosenMethod, bool dark, QWidget *tabBefore);
    // The UPI panel with its title; hidden without one.
    void showUpi(const std::optional<QString> &title, const QString &upiId);
    void showCash(const QString &symbol, double total);

signals:
    void methodChosen(const QString &method);
    void keyTapped(const QString &key);
    void backspaceTapped();
    void clearTapped();
    void exactTapped();
    void quickCashTapped(double amount);

private:
    void rebuildMethodTiles(const QStringList &methods, QWidget *tabBefore);
    void styleMethodTiles(bool dark);

    QStringList m_tileMethods;
    // The tile of each method in m_tileMethods, in the same order.
    QList<QPushButton *> m_methodTiles;
    std::optional<bool> m_tileLookDark;
    QWidget *m_methodBox = nullptr;
    QGridLayout *m_methodGrid = nullptr;
    QFrame *m_upiPanel = nullptr;
    QLabel *m_upiTitle = nullptr;
    QLabel *m_upiId = nullptr;
    QLabel *m_upiHint = nullptr;
    QPushButton *m_exactButton = nullptr;
    struct QuickCashButton
    {
        QPushButton *button;
        int amount;
    };
    QList<QuickCashButton> m_quickCashButtons;
};

// A section heading of the payment page.
QLabel *checkoutHeading(const QString &text, QWidget *parent);
