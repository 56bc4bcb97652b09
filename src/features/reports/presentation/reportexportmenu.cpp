/*
 * Builds the reports header's Export button and its menu. The menu's items are made the first time
 * it is about to show, and each item calls run() with its value. run() sends "custom", "z" and
 * "pdf" to their dialogs and every other value to exportFiles(), which writes files to a temporary
 * folder and hands them to the share sheet. Each task reads the selected range through
 * m_selectedRange at the moment the item runs, so the export follows the screen's current range.
 */
#include "features/reports/presentation/reportexportmenu.h"

#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/platform/pathprovider.h"
#include "core/platform/sharesheet.h"
#include "core/state/currency.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/reportexports.h"
#include "features/reports/domain/zreportdata.h"
#include "features/reports/presentation/billpdfdialog.h"
#include "features/reports/presentation/customexportdialog.h"
#include "features/reports/presentation/reportwidgets.h"
#include "features/reports/presentation/zreportdialog.h"

using namespace Qt::Literals::StringLiterals;

ReportExportMenu::ReportExportMenu(ReportsDeps deps, QWidget *screen, std::function<ReportDateRange()> selectedRange,
                                   QWidget *parent)
    : QObject(parent), m_deps(std::move(deps)), m_screen(screen), m_selectedRange(std::move(selectedRange))
{
    m_button = new QPushButton(u"Export"_s, parent);
    m_button->setObjectName(u"reportsExportButton"_s);
    m_button->setIcon(AppIcons::standard(QStyle::SP_DialogSaveButton));
    m_button->setToolTip(u"Export & tools"_s);
    m_button->setAccessibleName(u"Export"_s);
    auto *menu = new QMenu(m_button);
    menu->setObjectName(u"reportsExportMenu"_s);
    // The items (each with a style's icon, the costly part) are made when the menu first opens, not
    // with the screen.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Only the first opening fills the menu; later openings find it filled and add nothing, so
        // no item appears twice.
        if (menu->isEmpty())
            addItems(menu);
    });
    m_button->setMenu(menu);
}

void ReportExportMenu::addItems(QMenu *menu)
{
    const struct
    {
        const char16_t *value;
        const char16_t *text;
        QStyle::StandardPixmap icon;
    } items[] = {
        {u"custom", u"Custom export…", QStyle::SP_FileDialogDetailedView},
        {u"gst", u"GST / HSN CSV", QStyle::SP_FileIcon},
        {u"gst_xlsx", u"GST / HSN Excel (.xlsx)", QStyle::SP_FileIcon},
        {u"z", u"Z-report (register)", QStyle::SP_FileDialogInfoView},
        {u"pdf", u"Bill PDF…", QStyle::SP_FileDialogContentsView},
        {u"gst_pack", u"Share GST pack (CSV + Excel)", QStyle::SP_DirIcon},
        {u"sales_csv", u"Daily sales CSV", QStyle::SP_FileIcon},
    };
    for (const auto &item : items) {
        const QString value = QString::fromUtf16(item.value);
        QAction *action = menu->addAction(m_button->style()->standardIcon(item.icon), QString::fromUtf16(item.text));
        action->setObjectName(u"export_"_s + value);
        connect(action, &QAction::triggered, this, [this, value] { run(value); });
        // The separator sets the custom export apart from the fixed exports under it.
        if (value == u"custom"_s)
            menu->addSeparator();
    }
}

QCoro::Task<> ReportExportMenu::run(QString value)
{
    // m_screen is a QPointer: once the screen is gone, no item does anything.
    if (!m_screen)
        co_return;
    if (value == u"custom"_s) {
        const ReportDateRange selected = m_selectedRange();
        co_await showCustomReportExportDialog(m_deps, m_screen, selected);
    } else if (value == u"z"_s) {
        co_await showZReport();
    } else if (value == u"pdf"_s) {
        co_await pickBillAndSharePdf();
    } else {
        // "gst", "gst_xlsx", "gst_pack", "sales_csv" and any value not matched above all end up
        // here.
        co_await exportFiles(value);
    }
}

QCoro::Task<> ReportExportMenu::exportFiles(QString value)
{
    // These values are copied into the coroutine before its first suspension. The shared pointers
    // keep the repository, path provider and share sheet alive through every await, and the
    // repository stays the one read now even if the live one is replaced.
    QPointer<QWidget> screen = m_screen;
    const ReportDateRange selected = m_selectedRange();
    const std::pair<QDateTime, QDateTime> range = ReportDates::exportRange(selected);
    const QDateTime from = range.first;
    const QDateTime to = range.second;
    std::shared_ptr<ReportsRepository> reports = m_deps.reports();
    std::shared_ptr<PathProvider> paths = m_deps.paths;
    std::shared_ptr<ShareSheet> share = m_deps.share;
    const QString failurePrefix = value == u"gst_xlsx"_s ? u"Excel export failed: "_s : u"Export failed: "_s;
    // The long duration keeps the message up until it is hidden below, or until the error message
    // is shown.
    showAppSnackBar(u"Exporting…"_s, MessageColors::exporting, std::chrono::minutes(10));
    QStringList files;
    QString text;
    QString error;
    try {
        const QString folder = co_await paths->temporaryDirectory();
        // "gst_pack" matches both this test and the next, so files ends up holding the CSV path
        // and then the Excel path.
        if (value == u"gst"_s || value == u"gst_pack"_s) {
            const QString csv = co_await ReportExports::writeGstCsv(*reports, from, to, folder);
            files << csv;
        }
        if (value == u"gst_xlsx"_s || value == u"gst_pack"_s) {
            const QString xlsx = co_await ReportExports::writeGstXlsx(*reports, from, to, folder);
            files << xlsx;
        }
        if (value == u"sales_csv"_s) {
            const QString daily = co_await ReportExports::writeDailySalesCsv(*reports, selected, from, to, folder);
            files << daily;
        }
        // "sales_csv" falls through to the last text, as would any other value that reaches this
        // point.
        text = value == u"gst"_s        ? u"GST HSN summary (CSV)"_s
               : value == u"gst_xlsx"_s ? u"GST HSN summary (Excel)"_s
               : value == u"gst_pack"_s ? u"GST HSN summary (CSV + Excel)"_s
                                        : u"Daily sales summary"_s;
        if (AppMessenger *m = AppMessenger::appMessenger())
            m->hideCurrentSnackBar();
        // Returning here skips both the share and the error message.
        if (!screen)
            co_return; // the screen closed while the file was written: nothing to share it from
        co_await share->shareFiles(files, text);
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    if (!error.isEmpty() && screen)
        showAppSnackBar(failurePrefix + error, MessageColors::errorText, std::chrono::seconds(4));
}

QCoro::Task<> ReportExportMenu::showZReport()
{
    QPointer<QWidget> screen = m_screen;
    const std::pair<QDateTime, QDateTime> range = ReportDates::exportRange(m_selectedRange());
    const QDateTime from = range.first;
    const QDateTime to = range.second;
    std::shared_ptr<ReportsRepository> reports = m_deps.reports();
    // The symbol is read before awaiting, so the dialog uses the currency that was set when the
    // report was asked for.
    const QString symbol = m_deps.currency->state();
    std::optional<ZReportData> data;
    QString error;
    try {
        // If load throws, data stays empty, and the message below reads "Z-report failed: "
        // followed by the description.
        data = co_await ZReportData::load(*reports, from, to);
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    // With the screen gone, neither the report nor the failure is shown.
    if (!screen)
        co_return;
    if (!data) {
        showAppSnackBar(u"Z-report failed: "_s + error, MessageColors::errorText, std::chrono::seconds(4));
        co_return;
    }
    showZReportDialog(screen, *data, symbol);
}

QCoro::Task<> ReportExportMenu::pickBillAndSharePdf()
{
    co_await pickBillAndSharePdfFor(m_deps, m_screen);
}
