#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/billing/presentation/register/registerdeps.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Puts an item on the bill by its typed (or scanned) code and a quantity. While the code is typed it
// names the item the code belongs to, from the catalogue or, for a barcode, from the online product
// lookup. "Add to Bill" (or Enter in the code field) resolves the code the way every entry road of
// the register does and adds all the units at once.
class ManualItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ManualItemDialog(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue,
                              QWidget *parent = nullptr);

    std::optional<QString> foundName() const { return m_foundName; }
    bool isLookingUp() const { return m_lookups > 0; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

    QCoro::Task<> lookupItem(QString code);
    QCoro::Task<> addToCart();
    void decrementQuantity();
    void incrementQuantity();

private:
    void render();

    RegisterOpenBill m_bill;
    RegisterCatalogue m_catalogue;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_qty = nullptr;
    QLabel *m_found = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_busy = nullptr;
    QPushButton *m_add = nullptr;
    std::optional<QString> m_foundName;
    std::optional<QString> m_errorMessage;
    int m_lookups = 0;
    bool m_adding = false;
};

// Opens the dialog over `parent` (it deletes itself when closed).
ManualItemDialog *showManualItemDialog(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue,
                                       QWidget *parent);
