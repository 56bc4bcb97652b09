#pragma once

#include <QPromise>
#include <QPushButton>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

#include "core/providers/providercontainer.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class SettingsSectionCard;
struct ShopProfile;

// Small building blocks shared by the Preferences tab's sections.
namespace PreferencesUi {

// The standard section card filling the body; a blank subtitle line is hidden.
SettingsSectionCard *addCard(QWidget *body, const QString &iconName, const QString &title, const QString &subtitle,
                             bool dark);

// A rounded choice button: filled with the accent colour while checked, outlined in grey otherwise.
QPushButton *choiceButton(const QString &label, const QString &objectName, bool dark);

} // namespace PreferencesUi

// A tappable card with a title, an explanation line and a check mark while selected. It is a
// button, so Tab reaches it and Space or Enter chooses it.
class OptionCard : public QPushButton
{
    Q_OBJECT
public:
    OptionCard(const QString &title, const QString &explanation, const QString &objectName, bool dark,
               QWidget *parent = nullptr);
    void setSelected(bool selected);
    void setTitle(const QString &title);
    bool isSelected() const { return m_selected; }

private:
    QLabel *m_title;
    QLabel *m_check;
    bool m_selected = false;
};

// Saves shop profile changes one after another, each applied to the latest published profile, so a
// second change made before the first save has finished is kept as well. A failed save shows the
// red "Could not save: " message. There is one per container (shopProfileSaverProvider): every
// screen that edits the profile queues behind the others, and a save outlives the screen that asked.
class ShopProfileSaver : public std::enable_shared_from_this<ShopProfileSaver>
{
public:
    using Change = std::function<ShopProfile(const ShopProfile &)>;

    explicit ShopProfileSaver(ProviderContainer &container) : m_container(container) {}
    // Ends once this change is stored and published (true) or refused (false, the message shown).
    QCoro::Task<bool> save(Change change);

private:
    struct Pending
    {
        Change change;
        std::shared_ptr<QPromise<bool>> done;
    };
    QCoro::Task<> drain();

    ProviderContainer &m_container;
    std::deque<Pending> m_pending;
    bool m_running = false;
};

extern const Provider<ShopProfileSaver> shopProfileSaverProvider;
