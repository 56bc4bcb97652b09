#pragma once

#include "core/database/records.h"

// Field-for-field conversions between live bills and their archived copies. The companions make
// every column present, the id included, so an archived row keeps the id of its live row.
Bill billFromArchived(const ArchivedBill &archived);
BillItem billItemFromArchived(const ArchivedBillItem &archived);
ArchivedBillsCompanion archivedBillCompanionFromBill(const Bill &bill);
ArchivedBillItemsCompanion archivedBillItemCompanionFromBillItem(const BillItem &item);
