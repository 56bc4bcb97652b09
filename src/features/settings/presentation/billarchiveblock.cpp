/*
 * Builds the bill-archive section of settings: a slider for the retention window bound to the
 * retention-days setting, the active and archived bill counts with a backup advice box, and a
 * button that archives bills older than the window. The setting is the source of truth. Its
 * changes redraw the label and slider, slider moves snap to the slider step and write the setting,
 * and arrow or page keys step from the stored value. Counts are fetched asynchronously and tagged
 * with a request number so only the newest answer is shown, and a failed count is retried on the
 * next refresh. Archiving asks for confirmation, runs once at a time, then drops the dashboard
 * figures and reloads the counts.
 */
#include "features/settings/presentation/billarchiveblock.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/state/applanguage.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/viewjob.h"
#include "features/settings/domain/billarchiveretentiondays.h"
#include "features/settings/presentation/settingsdeps.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A backup is recommended from this many bills in all, or this many archived ones.
constexpr qint64 kRecommendFromBills = 1500;
constexpr qint64 kRecommendFromArchived = 300;

// This is the text of the long-lived progress snackbar, and it is also used afterwards to
// recognise that message so only it is hidden.
constexpr auto kArchivingMessage = u"Archiving bills…";

} // namespace

BillArchiveBlock::BillArchiveBlock(BillArchiveDeps deps, bool dark, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_dark(dark)
{
    setObjectName(u"billArchiveBlock"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(u"inventory"_s, AppTheme::colors(dark).primary, 22));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(SettingsSection::boldLabel(u"Bill archive (time partition)"_s, TextStyle::bodyMedium));
    texts->addWidget(
        SettingsSection::mutedLabel(u"Bills older than the window below are moved to an archive table on this device. "
                                    "Recent billing stays fast; reports and reprints still include archived bills."_s,
                                    dark));
    head->addLayout(texts, 1);
    layout->addLayout(head);

    m_window = new QLabel;
    m_window->setObjectName(u"archiveWindowLabel"_s);
    layout->addWidget(m_window);

    auto *sliderRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(u"archiveWindowSlider"_s);
    m_slider->setAccessibleName(u"Archive window"_s);
    m_slider->setRange(kSliderMin, kSliderMax);
    m_slider->setSingleStep(kSliderStep);
    m_slider->setPageStep(kSliderStep);
    m_slider->setTickInterval(kSliderStep);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    sliderRow->addWidget(m_slider, 1);
    m_sliderValue = new QLabel;
    m_sliderValue->setObjectName(u"archiveWindowSliderValue"_s);
    m_sliderValue->setMinimumWidth(56);
    sliderRow->addWidget(m_sliderValue);
    layout->addLayout(sliderRow);
    // Value changes write the setting, while stepping actions are first rewritten by
    // onSliderAction so keys and page clicks step from the stored window.
    connect(m_slider, &QSlider::valueChanged, this, &BillArchiveBlock::onSliderChanged);
    connect(m_slider, &QSlider::actionTriggered, this, &BillArchiveBlock::onSliderAction);

    m_counts = new QLabel(u"Loading bill counts…"_s);
    m_counts->setObjectName(u"billCountsLabel"_s);
    layout->addWidget(m_counts);
    m_countsNote = SettingsSection::mutedLabel(
        u"Bill data (active and archived) lives in one database on this device. Use Backup & Sync above for a "
        "local ZIP, export sales to CSV, or cloud uploads and daily scheduled backups."_s,
        dark, nullptr, u"billCountsNote"_s);
    m_countsNote->setVisible(false);
    layout->addWidget(m_countsNote);

    m_recommendation = new QFrame;
    m_recommendation->setObjectName(u"archiveRecommendation"_s);
    m_recommendation->setStyleSheet(u"QFrame#archiveRecommendation{border:1px solid %1;border-radius:8px;"
                                    "background:%2;}"_s.arg(MessageColors::archiveAdvice.name(),
                                                            MessageColors::archiveAdviceFill.name(QColor::HexArgb)));
    auto *boxLayout = new QVBoxLayout(m_recommendation);
    auto *boxHead = new QHBoxLayout;
    auto *boxIcon = new QLabel;
    boxIcon->setPixmap(AppIcons::pixmap(u"description"_s, MessageColors::archiveAdvice, 20));
    boxHead->addWidget(boxIcon, 0, Qt::AlignTop);
    m_recommendationText = new QLabel;
    m_recommendationText->setObjectName(u"archiveRecommendationText"_s);
    m_recommendationText->setWordWrap(true);
    boxHead->addWidget(m_recommendationText, 1);
    boxLayout->addLayout(boxHead);
    auto *boxButtons = new QHBoxLayout;
    auto *backup = new QPushButton(u"Download backup (ZIP)"_s);
    backup->setObjectName(u"archiveBackupButton"_s);
    backup->setAccessibleName(backup->text());
    backup->setAutoDefault(true);
    auto *exportCsv = new QPushButton(u"Export sales CSV"_s);
    exportCsv->setObjectName(u"archiveExportCsvButton"_s);
    exportCsv->setAccessibleName(exportCsv->text());
    exportCsv->setAutoDefault(true);
    boxButtons->addWidget(backup);
    boxButtons->addWidget(exportCsv);
    boxButtons->addStretch(1);
    boxLayout->addLayout(boxButtons);
    m_recommendation->setVisible(false);
    layout->addWidget(m_recommendation);
    connect(backup, &QPushButton::clicked, this, [this] { createBackup(); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { exportSales(); });

    m_archiveButton = new QPushButton(u"Archive bills older than window"_s);
    m_archiveButton->setObjectName(u"archiveBillsButton"_s);
    m_archiveButton->setAccessibleName(m_archiveButton->text());
    m_archiveButton->setAutoDefault(true);
    m_archiveButton->setIcon(AppIcons::icon(u"inventory"_s, AppTheme::colors(dark).primary));
    layout->addWidget(m_archiveButton, 0, Qt::AlignLeft);
    connect(m_archiveButton, &QPushButton::clicked, this, [this] { archive(); });

    // The setting drives the view: each change, including one this block wrote, redraws the label
    // and the slider.
    connect(m_deps.retentionDays.get(), &Notifier::changed, this, [this] { refresh(); });
    // The stored window is drawn first, then the count starts, and the counts label shows its
    // loading text until that answers.
    refresh();
    reloadCounts();
}

// Rounds to the nearest step counted from kSliderMin, then clamps to the slider range. For
// instance, if the slider started at 30 with steps of 30, 365 is 335/30 = 11.17 steps, which
// rounds to 11 and gives 360.
int BillArchiveBlock::snapToStep(int value)
{
    const int steps = int(std::lround(double(value - kSliderMin) / kSliderStep));
    return std::clamp(kSliderMin + steps * kSliderStep, kSliderMin, kSliderMax);
}

void BillArchiveBlock::refresh()
{
    const int days = m_deps.retentionDays->state();
    // The label and value text show the stored days unclamped and only the slider position is
    // clamped, so a window outside the slider's range is still shown as stored.
    m_window->setText(u"Active window: "_s + QString::number(days) + u" days"_s);
    m_sliderValue->setText(QString::number(days) + u" d"_s);
    {
        // The blocker keeps onSliderChanged from running here; it would snap an off-step window
        // such as 365 and write the snapped value back.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(std::clamp(days, kSliderMin, kSliderMax));
    }
    m_slider->setAccessibleDescription(m_sliderValue->text());
    // A count that failed is asked again when the block is drawn again.
    if (m_countsFailed)
        reloadCounts();
}

void BillArchiveBlock::onSliderAction(int action)
{
    // A stored window between two steps (365) moves to the neighbouring step on either side.
    const int days = std::clamp(m_deps.retentionDays->state(), kSliderMin, kSliderMax);
    int target;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        // One step above the step at or below days; with the example steps above, 365 goes to 390
        // and 390 to 420.
        target = kSliderMin + ((days - kSliderMin) / kSliderStep + 1) * kSliderStep;
        break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        // Taking 1 off first makes an on-step value drop a whole step and an off-step value drop
        // to the step below it, so 365 goes to 360 and 390 to 360, and the minimum stays put.
        target = days == kSliderMin ? kSliderMin : kSliderMin + ((days - kSliderMin - 1) / kSliderStep) * kSliderStep;
        break;
    default:
        // Other actions, such as drag moves, keep the slider's own position.
        return;
    }
    // The position set here is what the action then turns into the value, which reaches
    // onSliderChanged.
    m_slider->setSliderPosition(std::clamp(target, kSliderMin, kSliderMax));
}

void BillArchiveBlock::onSliderChanged(int value)
{
    // Snapping covers drags and clicks that land between steps, and the slider is corrected
    // without re-entering this handler.
    const int snapped = snapToStep(value);
    if (snapped != value) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(snapped);
    }
    // The snapped value is written even when it equals the stored one, and the setter clamps it to
    // the allowed days range.
    m_deps.retentionDays->setDays(snapped);
}

void BillArchiveBlock::reloadCounts()
{
    // Starts a count and returns at once; the result arrives through the callbacks in loadCounts.
    loadCounts();
}

QCoro::Task<> BillArchiveBlock::loadCounts()
{
    // Each call takes a new number and an answer is applied only if no later request has started,
    // so a slow older count cannot overwrite a newer one.
    const int request = ++m_countsRequest;
    // Cleared when a count starts, so only the failure of this request sets the flag that refresh
    // retries.
    m_countsFailed = false;
    auto counting = m_deps.backup.countBills();
    auto answered = answerView(
        this, std::move(counting),
        [this, request](const BillArchiveCounts &counts) {
            if (request == m_countsRequest)
                showCounts(counts.active, counts.archived);
        },
        [this, request] {
            // Only the newest request marks the failure that refresh retries.
            if (request == m_countsRequest)
                m_countsFailed = true;
        },
        [](const std::exception &e) { AppLog::w(LogTag::settings, u"Could not count bills"_s, AppLog::describe(e)); });
    co_await std::move(answered);
}

void BillArchiveBlock::showCounts(qint64 active, qint64 archived)
{
    m_counts->setText(u"Active bills: "_s + QString::number(active) + u" · Archived: "_s + QString::number(archived));
    // The explanatory note stays hidden until a first count arrives, and the advice box follows
    // each count.
    m_countsNote->setVisible(true);
    const auto recommendation = backupRecommendation(active, archived);
    if (recommendation)
        m_recommendationText->setText(*recommendation);
    m_recommendation->setVisible(recommendation.has_value());
}

// Advice is given once either threshold is reached. 1000 active and 400 archived make 1400, under
// 1500, but 400 archived is at least 300, so the text reads "You have 1400 bills (400 archived)…";
// 1000 and 200 give none.
std::optional<QString> BillArchiveBlock::backupRecommendation(qint64 active, qint64 archived)
{
    const qint64 total = active + archived;
    if (total < kRecommendFromBills && archived < kRecommendFromArchived)
        return std::nullopt;
    return u"You have "_s + QString::number(total) + u" bills ("_s + QString::number(archived) +
           u" archived). That is above the level where we recommend taking a backup so you have bill history "
           "outside this device."_s;
}

QCoro::Task<> BillArchiveBlock::exportSales()
{
    // The backup dependency does the export with this block passed in; the same holds for the
    // backup below.
    auto exporting = m_deps.backup.exportSales(this);
    co_await std::move(exporting);
}

QCoro::Task<> BillArchiveBlock::createBackup()
{
    auto backingUp = m_deps.backup.createBackup(this);
    co_await std::move(backingUp);
}

QCoro::Task<> BillArchiveBlock::archive()
{
    // One run at a time: the button stays off from the question until the run has ended.
    if (m_archiving)
        co_return;
    m_archiving = true;
    m_archiveButton->setEnabled(false);
    QPointer<BillArchiveBlock> self(this);
    // Kept in the frame: the figures are dropped after the run even if the block is gone by then.
    const std::function<void()> dropDashboardStats = m_deps.dropDashboardStats;
    const int days = m_deps.retentionDays->state();
    // The cutoff is now minus the window, computed in 64 bits so a large stored window cannot
    // overflow int; 365 days go back 31,536,000 seconds.
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-qint64(days) * 24 * 60 * 60);
    const AppLanguage language = m_deps.language->state();
    // The cutoff day is written as weekday, month and day in the locale of the app's language.
    const QString day = appLanguageLocale(language).toString(cutoff.date(), u"ddd, MMM d"_s);
    const QString text = u"Every bill before "_s + day +
                         u" will be moved to cold storage on this device. This cannot be undone from the app.\n\n"
                         "Tip: If you need bill history outside this device, save a database backup or export sales "
                         "to CSV first (see the backup note below)."_s;

    const bool confirmed = co_await confirmDialog(this, u"archiveConfirmDialog"_s, u"Archive old bills?"_s, text,
                                                  u"Cancel"_s, u"Archive"_s);
    // If the block was destroyed while the dialog was open, nothing more happens and no archive
    // runs.
    if (!self)
        co_return;
    if (!confirmed) {
        m_archiving = false;
        m_archiveButton->setEnabled(true);
        co_return;
    }

    // The progress message stays until the run ends, however long it takes.
    showAppSnackBar(QString::fromUtf16(kArchivingMessage), MessageColors::running, std::chrono::hours(24));
    // Stays 0 when the run fails, and a failure is told apart by the failure text, not by this
    // count.
    int moved = 0;
    QString failure;
    try {
        auto archiving = m_deps.backup.archiveBillsBefore(cutoff);
        moved = co_await std::move(archiving);
    } catch (const std::exception &e) {
        AppLog::e(LogTag::settings, u"Archiving bills failed"_s, AppLog::describe(e));
        failure = DatabaseFailure::describe(e);
        // The outcome is read from failure.isNull(), so an empty description is replaced to keep a
        // failure from reading as success.
        if (failure.isEmpty())
            failure = u"Unknown error"_s;
    }
    // Batches that completed before a failure stay archived, so the figures change either way.
    if (dropDashboardStats)
        dropDashboardStats();
    // The snackbar is hidden only if the progress message is still the current one, so a message
    // shown in the meantime stays.
    if (auto *messenger = AppMessenger::appMessenger();
        messenger && messenger->currentMessage() == QString::fromUtf16(kArchivingMessage))
        messenger->hideCurrentSnackBar();
    // The dashboard and snackbar steps above run even after the block is destroyed; only the
    // block's own widgets and state are skipped.
    if (!self)
        co_return;

    // A failure is reported first, then a count of moved bills, else the note that nothing was
    // older than the cutoff.
    if (!failure.isNull())
        showAppSnackBar(u"Archive failed: "_s + failure, MessageColors::failed, std::chrono::seconds(4));
    else if (moved > 0)
        showAppSnackBar(u"Archived "_s + QString::number(moved) + u" bills."_s, MessageColors::done,
                        std::chrono::seconds(4));
    else
        showAppSnackBar(u"No bills matched that cutoff."_s, MessageColors::cancelled, std::chrono::seconds(4));
    m_archiving = false;
    m_archiveButton->setEnabled(true);
    // Counts are reloaded after every confirmed run, a failed one included, since some bills may
    // already have moved.
    reloadCounts();
}
