#include "features/backup/domain/datamanagementservice.h"

#include <QDateTime>
#include <QSaveFile>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/filepicker.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/salescsv.h"
#include "features/backup/domain/backupui.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DataManagementService>
    dataManagementServiceProvider(u"dataManagementServiceProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<DataManagementService>(Live(c, appDatabaseProvider), c.read(filePickerProvider));
    });

QCoro::Task<> DataManagementService::exportBills(std::shared_ptr<BackupUi> ui)
{
    const auto db = m_database();
    const auto picker = m_picker;
    try {
        const QByteArray csv = co_await SalesCsv::buildPaged(*db);
        QString name = u"sales_report_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s) + u".csv"_s;
        QString title = u"Export Sales Report CSV"_s;
        QStringList extensions{u"csv"_s};
        const std::optional<QString> path =
            co_await picker->saveFile(std::move(title), std::move(name), std::move(extensions));
        if (!path || path->isEmpty())
            co_return;
        // Written whole or not at all: an earlier file of that name survives a failed write. The
        // flush comes first: the commit renames the file even when its buffered bytes never
        // reached the disk.
        QSaveFile file(*path);
        // Every customer's name is in it: readable by the user alone.
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(csv) != csv.size() ||
            !file.flush() || !file.commit())
            throw BackupException(u"Could not write "_s + *path + u": "_s + file.errorString());
        if (ui && ui->isShown())
            ui->showMessage(u"Sales report saved to "_s + *path, BackupMessageKind::success);
    } catch (const std::exception &e) {
        if (ui && ui->isShown())
            ui->showMessage(u"Export failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}
