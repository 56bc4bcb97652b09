#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/state/shopprofile.h"
#include "features/settings/presentation/settingsdeps.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The shop's identity page: name, address, phone, e-mail, tax id, country, the UPI address (India
// only) and the tax and stock switches. Edits stay on the page until saved; a field not edited
// follows the held profile while the page is open. A save replaces only the edited fields of the
// held profile and, for India, makes sure the payment methods offer UPI.
class ShopProfileScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ShopProfileScreen(ShopProfileScreenDeps deps, QWidget *parent = nullptr);

    static const QStringList &countries();
    // The country the page selects for a stored one: the same text when it is one of the list
    // (exactly), otherwise "India".
    static QString countryShown(const QString &stored);
    // A field differs from what was last filled in or saved.
    bool hasUnsavedChanges() const;

private:
    QCoro::Task<> fillWhenLoaded();
    // Shows the profile in every field not edited since it was last filled or saved; an edit stays.
    void fill(const ShopProfile &profile);
    void setEditable(bool editable);
    // True when the profile was saved.
    QCoro::Task<bool> saveProfile();
    QCoro::Task<> leave();
    // The page's fields as a save would store them (trimmed), on an otherwise default record.
    ShopProfile form() const;
    void renderCountry();
    void renderLook();

    ShopProfileScreenDeps m_deps;
    QList<QFrame *> m_cards;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_address = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_taxId = nullptr;
    QComboBox *m_country = nullptr;
    QWidget *m_upiRow = nullptr;
    QLineEdit *m_upiId = nullptr;
    QCheckBox *m_taxEnabled = nullptr;
    QCheckBox *m_stockEnabled = nullptr;
    QPushButton *m_saveIcon = nullptr;
    QPushButton *m_save = nullptr;
    // The page's values (as form() gives them) when each field was last filled or saved.
    ShopProfile m_filled;
    bool m_leaving = false;
};
