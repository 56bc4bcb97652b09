/*
 * Lets the user tick report types in two sections, dated sales reports and master data, and
 * exports them over the dialog's date range. Each tick change runs refresh(), which derives the
 * toggle texts, the export button's text and which controls are enabled from the boxes and
 * m_exporting. exportSelected() sets m_exporting, writes the files, accepts the dialog and shares
 * the one resulting path; a failure shows a snackbar and re-enables the controls.
 * showCustomReportExportDialog() opens a dialog and disposes of it once it finishes.
 */
#include "features/reports/presentation/customexportdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/platform/pathprovider.h"
#include "core/platform/sharesheet.h"
#include "core/widgets/appsnackbar.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

CustomExportDialog::CustomExportDialog(ReportsDeps deps, const ReportDateRange &range, QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps)), m_range(range)
{
    setObjectName(u"customExportDialog"_s);
    setWindowTitle(u"Custom export"_s);
    // A fixed English (US) locale keeps the month names in the range label the same whatever the
    // system locale is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto *outer = new QVBoxLayout(this);
    auto *intro = new QLabel(
        u"Choose what to export. Sales reports use the selected date range; master data exports the full list."_s,
        this);
    intro->setWordWrap(true);
    outer->addWidget(intro);
    auto *rangeLabel = new QLabel(u"📅 "_s + english.toString(range.start, u"MMM d, yyyy"_s) + u" → "_s +
                                      english.toString(range.end, u"MMM d, yyyy"_s),
                                  this);
    rangeLabel->setObjectName(u"customExportRange"_s);
    outer->addWidget(rangeLabel);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    // Adds a bold heading with a text-less toggle button and one checkbox per type, registering
    // each box in m_boxes; it returns the toggle so the constructor can keep it for refresh().
    auto section = [&](const QString &title, const QList<CustomReportType> &types, const QString &toggleName) {
        auto *head = new QHBoxLayout;
        auto *label = new QLabel(title, content);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        head->addWidget(label, 1);
        auto *toggle = new QPushButton(content);
        toggle->setObjectName(toggleName);
        toggle->setFlat(true);
        head->addWidget(toggle);
        col->addLayout(head);
        for (CustomReportType t : types) {
            const CustomReportInfo &info = CustomReportTypes::info(t);
            auto *box = new QCheckBox(info.title + u"\n"_s + info.subtitle, content);
            box->setObjectName(u"report_"_s + info.fileStem);
            box->setAccessibleName(info.title);
            box->setAccessibleDescription(info.subtitle);
            connect(box, &QCheckBox::toggled, this, [this] { refresh(); });
            m_boxes.insert(t, box);
            col->addWidget(box);
        }
        // The toggle clears the section when all its boxes are ticked and otherwise ticks all of
        // them: with two of three ticked, a click ticks the third.
        connect(toggle, &QPushButton::clicked, this, [this, types] {
            const bool all =
                std::all_of(types.begin(), types.end(), [this](auto t) { return m_boxes[t]->isChecked(); });
            setTicked(types, !all);
        });
        return toggle;
    };
    m_salesToggle = section(u"Sales & transactions"_s, CustomReportTypes::dateRangeTypes(), u"salesToggle"_s);
    m_masterToggle = section(u"Master data"_s, CustomReportTypes::masterDataTypes(), u"masterToggle"_s);
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"customExportCancel"_s);
    m_export = buttons->addButton(u"Export CSV"_s, QDialogButtonBox::AcceptRole);
    m_export->setObjectName(u"customExportRun"_s);
    m_export->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_export, &QPushButton::clicked, this, [this] { exportSelected(); });
    outer->addWidget(buttons);

    // Opening selection; both types must be among the section lists so that m_boxes holds a box
    // for them.
    m_boxes[CustomReportType::bills]->setChecked(true);
    m_boxes[CustomReportType::dailySales]->setChecked(true);
    // The toggles were made without text; this call gives them theirs and sets the export button
    // for the opening selection.
    refresh();
    resize(480, 560);
}

QList<CustomReportType> CustomExportDialog::selected() const
{
    QList<CustomReportType> out;
    for (CustomReportType t : CustomReportTypes::all())
        if (m_boxes[t]->isChecked())
            out.append(t);
    return out;
}

void CustomExportDialog::setTicked(const QList<CustomReportType> &types, bool ticked)
{
    // Each setChecked() that changes a box already runs refresh() through its toggled signal; the
    // closing call covers the case where no box changed.
    for (CustomReportType t : types)
        m_boxes[t]->setChecked(ticked);
    refresh();
}

void CustomExportDialog::refresh()
{
    auto toggleText = [this](const QList<CustomReportType> &types) {
        const bool all = std::all_of(types.begin(), types.end(), [this](auto t) { return m_boxes[t]->isChecked(); });
        return all ? u"Clear"_s : u"Select all"_s;
    };
    m_salesToggle->setText(toggleText(CustomReportTypes::dateRangeTypes()));
    m_masterToggle->setText(toggleText(CustomReportTypes::masterDataTypes()));
    const qsizetype count = selected().size();
    if (m_exporting)
        m_export->setText(u"Exporting…"_s);
    else
        m_export->setText(count < 2 ? u"Export CSV"_s : u"Export %1 as ZIP"_s.arg(count));
    m_export->setEnabled(count > 0 && !m_exporting);
    m_cancel->setEnabled(!m_exporting);
    m_salesToggle->setEnabled(!m_exporting);
    m_masterToggle->setEnabled(!m_exporting);
    for (QCheckBox *b : m_boxes)
        b->setEnabled(!m_exporting);
}

QCoro::Task<> CustomExportDialog::exportSelected()
{
    const QList<CustomReportType> types = selected();
    // exportSelected() is public and can be reached without the button, so a call during a running
    // export, or with nothing ticked, does nothing.
    if (types.isEmpty() || m_exporting)
        co_return;
    // Tracks whether the dialog survives the awaits below; it may be deleted while they are
    // pending.
    QPointer self = this;
    m_exporting = true;
    refresh();
    const std::pair<QDateTime, QDateTime> range = ReportDates::queryRange(m_range);
    const QDateTime from = range.first;
    const QDateTime to = range.second;
    // The dependencies are copied into locals so the shared objects stay alive for the coroutine
    // even if the dialog goes away.
    std::shared_ptr<ReportsRepository> reports = m_deps.reports();
    std::shared_ptr<PathProvider> paths = m_deps.paths;
    std::shared_ptr<ShareSheet> share = m_deps.share;
    QString error;
    try {
        const QString folder = co_await paths->temporaryDirectory();
        const CustomExportResult result =
            co_await CustomReportExport::writeToTempFiles(*reports, types, from, to, folder, QDate::currentDate());
        if (!self)
            co_return;
        // Accepting closes the dialog before the share sheet opens; showCustomReportExportDialog()
        // then schedules its deletion, which is why self is checked again after the share.
        accept();
        const QString text =
            result.isZip ? u"Custom reports (%1 files)"_s.arg(result.count) : u"Custom report export"_s;
        const QStringList files{result.path};
        co_await share->shareFiles(files, text);
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    if (!self)
        co_return;
    if (!error.isEmpty())
        showAppSnackBar(u"Export failed: "_s + error, MessageColors::errorText, std::chrono::seconds(4));
    // Reset only while the dialog still exists, so its controls become usable again after a
    // failure.
    m_exporting = false;
    refresh();
}

QCoro::Task<> showCustomReportExportDialog(ReportsDeps deps, QWidget *parent, ReportDateRange range)
{
    // Deleted here rather than on close: the finished signal reaches this coroutine through the
    // event queue, after a close-time deletion would already have dropped it.
    QPointer<CustomExportDialog> dialog = new CustomExportDialog(std::move(deps), range, parent);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
}
