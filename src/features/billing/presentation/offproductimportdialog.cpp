#include "features/billing/presentation/offproductimportdialog.h"

// Until the import dialog is built, every product found online is declined, as a cashier's Cancel
// would: nothing is saved.
QCoro::Task<std::optional<OffImportResult>> showOffProductImportDialog(QWidget *, qint64, OffProduct)
{
    co_return std::nullopt;
}
