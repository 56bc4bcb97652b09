/*
 * Holds the shared pieces of the preference sections: a section card placed as a body's only
 * layout item, a checkable segment button, and OptionCard, a checkable button with a title, an
 * explanation and a check mark. It also defines the ShopProfileSaver provider and the saver's
 * queue. save pushes a change together with a promise, drain applies the queued changes one at a
 * time against the loaded shop profile, and each caller waits on its own future.
 */
#include "features/settings/presentation/preferenceswidgets.h"

#include <QCheckBox>
#include <QFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include "core/logging/applog.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "features/settings/presentation/settingssection.h"

using namespace Qt::Literals::StringLiterals;

namespace PreferencesUi {

SettingsSectionCard *addCard(QWidget *body, const QString &iconName, const QString &titleText, const QString &subtitle,
                             bool dark)
{
    // Installs a new layout on body, so it is meant for a body that has no layout yet and is
    // called once per body.
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new SettingsSectionCard(iconName, titleText, subtitle, dark, body);
    card->subtitleLabel()->setVisible(!subtitle.isEmpty());
    layout->addWidget(card);
    return card;
}

QPushButton *choiceButton(const QString &label, const QString &objectName, bool dark)
{
    // Made without a parent; adding it to a layout gives it one.
    auto *button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCheckable(true);
    // Enter chooses a focused button as Space does.
    button->setAutoDefault(true);
    button->setMinimumHeight(36);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both looks in one sheet, set once: choosing only checks the button.
    button->setStyleSheet(u"QPushButton{background:transparent;color:grey;border:1px solid grey;border-radius:8px;}"
                          "QPushButton:checked{background:%1;color:white;border:1px solid %1;font-weight:600;}"_s.arg(
                              AppTheme::colors(dark).primary.name()));
    return button;
}

} // namespace PreferencesUi

OptionCard::OptionCard(const QString &titleText, const QString &explanationText, const QString &objectName, bool dark,
                       QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setAccessibleName(titleText);
    setAccessibleDescription(explanationText);
    setCheckable(true);
    setAutoDefault(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = SettingsSection::boldLabel(titleText, TextStyle::bodyMedium);
    texts->addWidget(m_title);
    texts->addWidget(SettingsSection::mutedLabel(explanationText, dark));
    row->addLayout(texts, 1);
    m_check = new QLabel;
    m_check->setObjectName(objectName + u"Check"_s);
    // The check mark is made hidden and shows only when the card is selected.
    m_check->setPixmap(AppIcons::pixmap(u"check_circle"_s, AppTheme::colors(dark).primary, 20, true));
    m_check->setVisible(false);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    // Both looks in one sheet, set once: selecting only checks the card.
    const AppColors colours = AppTheme::colors(dark);
    setStyleSheet(u"OptionCard{text-align:left;border:1px solid %1;border-radius:10px;background:transparent;}"
                  "OptionCard:checked{border:2px solid %2;background:%3;}"_s.arg(
                      colours.cardBorder.name(QColor::HexArgb), colours.primary.name(),
                      AppTheme::primaryTint(dark).name(QColor::HexArgb)));
}

void OptionCard::setSelected(bool selected)
{
    // The stored flag, the checked state and the check mark are set together so they always agree.
    m_selected = selected;
    setChecked(selected);
    m_check->setVisible(selected);
}

void OptionCard::setTitle(const QString &titleText)
{
    m_title->setText(titleText);
    // Screen readers read the new title too.
    setAccessibleName(titleText);
}

const Provider<ShopProfileSaver> shopProfileSaverProvider(u"shopProfileSaverProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ShopProfileSaver>(c);
});

QCoro::Task<bool> ShopProfileSaver::save(Change change)
{
    // The queue holds the promise, and the caller keeps only its future. Starting the promise
    // first means the future stays unfinished until drain finishes it.
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    QFuture<bool> outcome = done->future();
    m_pending.push_back(Pending{std::move(change), std::move(done)});
    // While a drain runs, its loop picks up the new change. Otherwise a drain starts here, and
    // m_running is set before its first wait. The drain task is not awaited.
    if (!m_running)
        drain();
    // Only the future is used after this wait: the saver may be gone by then.
    const bool saved = co_await outcome;
    co_return saved;
}

QCoro::Task<> ShopProfileSaver::drain()
{
    m_running = true;
    // Both are taken before the first wait: the screen may be closed while a save runs.
    const auto self = shared_from_this();
    // The profile holder is read once and used for the whole queue.
    auto holder = m_container.read(shopProfileProvider);
    while (!m_pending.empty()) {
        // Changes are applied in the order save was called. Each change is computed from the
        // holder's state at its turn, after the previous save was awaited.
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        bool saved = false;
        try {
            // Waits until the profile is loaded, so a change is never applied to a profile that
            // has not been read yet.
            co_await holder->whenLoaded();
            co_await holder->saveProfile(next.change(holder->state()));
            saved = true;
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"Could not save the shop profile"_s, AppLog::describe(e));
            showAppSnackBar(u"Could not save: "_s + QString::fromUtf8(e.what()), QColor(0xFFD32F2F),
                            std::chrono::seconds(4));
            // The profile was not published: views redraw from it so no control shows an unsaved value.
            emit holder->changed();
        }
        // A failure gives false. Each promise is finished exactly once, so no waiting caller is
        // left hanging.
        next.done->addResult(saved);
        next.done->finish();
    }
    // Cleared only once the queue is empty, so a save that arrives during one of the waits is
    // handled by the same loop.
    m_running = false;
}
