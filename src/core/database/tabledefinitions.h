/*
 * Holds the schema as X-macro lists. Each ZEMBIRA_*_COLUMNS(X) expands X once per column, in
 * column order, and ZEMBIRA_TABLES(T) expands T once per table, passing that table's list as its
 * last argument, so a consumer defines X and T to emit whatever one form of a table it needs. The
 * bill and bill-item lists take parameters, so the live and archived tables expand the same
 * columns with a different id constraint, date default and references. Nothing here yields code by
 * itself; the macros only take effect where another header defines X or T and expands them.
 */
#pragma once

// The one description of each table of the store. Everything else about a table (its record,
// companion, CREATE statement, integrity check and row mapping) is generated from these lists in
// records.h and connection.h; a schema change starts here.
//
// X(kind, field, "sql_name", Null | NotNull, SQL default or nullptr, constraint or nullptr,
//   minimum length, maximum length)   (lengths 0, 0: no limit; checked before a write)
// Flag columns get their CHECK (... IN (0, 1)) from their kind. A table whose id has no
// AUTOINCREMENT constraint gets a table-level PRIMARY KEY clause.

#define ZEMBIRA_NOW "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"
// Goes in the constraint slot of the id of every table except the two archived ones. Those pass
// nullptr there, so under the rule above they get the table-level PRIMARY KEY clause instead of an
// autoincrementing column key. ZEMBIRA_NOW, used as a date default, is SQLite's current time as
// whole Unix seconds, cast to INTEGER so the column stores a number rather than text.
#define ZEMBIRA_AUTO_ID "PRIMARY KEY AUTOINCREMENT"

// Category names are required and must be 1 to 100 characters, checked before a write. is_active
// defaults to 1, so a category inserted without it is active, and created_at defaults to the
// insert time from ZEMBIRA_NOW; image_path is optional and has no length limit.
#define ZEMBIRA_CATEGORIES_COLUMNS(X)                                                                                  \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Text, name, "name", NotNull, nullptr, nullptr, 1, 100)                                                           \
    X(Text, imagePath, "image_path", Null, nullptr, nullptr, 0, 0)                                                     \
    X(Bool, isActive, "is_active", NotNull, "1", nullptr, 0, 0)                                                        \
    X(DateTime, createdAt, "created_at", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)

// stock_qty and unlimited_stock are the two columns the stock rules read. A new item defaults to
// stock 0 with tracked stock (unlimited_stock 0), which isOutOfStock counts as out of stock until
// a quantity is set. category_id is required and references categories, which ZEMBIRA_TABLES lists
// before items. Price, tax and the two discounts are Real with no range set here, and code and
// hsn_code are nullable with no length limit.
#define ZEMBIRA_ITEMS_COLUMNS(X)                                                                                       \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Text, name, "name", NotNull, nullptr, nullptr, 1, 100)                                                           \
    X(Text, code, "code", Null, nullptr, nullptr, 0, 0)                                                                \
    X(Int, categoryId, "category_id", NotNull, nullptr, "REFERENCES categories (id)", 0, 0)                            \
    X(Real, price, "price", NotNull, nullptr, nullptr, 0, 0)                                                           \
    X(Real, taxPercent, "tax_percent", NotNull, "0.0", nullptr, 0, 0)                                                  \
    X(Real, discountPercent, "discount_percent", NotNull, "0.0", nullptr, 0, 0)                                        \
    X(Real, discountAmount, "discount_amount", NotNull, "0.0", nullptr, 0, 0)                                          \
    X(Text, hsnCode, "hsn_code", Null, nullptr, nullptr, 0, 0)                                                         \
    X(Text, imagePath, "image_path", Null, nullptr, nullptr, 0, 0)                                                     \
    X(Int, stockQty, "stock_qty", NotNull, "0", nullptr, 0, 0)                                                         \
    X(Bool, unlimitedStock, "unlimited_stock", NotNull, "0", nullptr, 0, 0)                                            \
    X(Bool, isActive, "is_active", NotNull, "1", nullptr, 0, 0)                                                        \
    X(Int, sortOrder, "sort_order", NotNull, "0", nullptr, 0, 0)                                                       \
    X(Bool, priceIncludesTax, "price_includes_tax", NotNull, "0", nullptr, 0, 0)

// name (1 to 100) and phone (1 to 20) are both required and length-checked, so a customer with an
// empty phone is refused before a write. total_spend and visit_count start at 0; no constraint
// here ties them to the bills that reference the customer.
#define ZEMBIRA_CUSTOMERS_COLUMNS(X)                                                                                   \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Text, name, "name", NotNull, nullptr, nullptr, 1, 100)                                                           \
    X(Text, phone, "phone", NotNull, nullptr, nullptr, 1, 20)                                                          \
    X(Text, email, "email", Null, nullptr, nullptr, 0, 0)                                                              \
    X(Text, address, "address", Null, nullptr, nullptr, 0, 0)                                                          \
    X(Text, notes, "notes", Null, nullptr, nullptr, 0, 0)                                                              \
    X(Real, totalSpend, "total_spend", NotNull, "0.0", nullptr, 0, 0)                                                  \
    X(Int, visitCount, "visit_count", NotNull, "0", nullptr, 0, 0)                                                     \
    X(DateTime, createdAt, "created_at", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)

// Live bills and archived bills share their columns; only the id, the date default and the
// references differ, so both lists come from one.
#define ZEMBIRA_BILL_COLUMNS(X, ID_CONSTRAINT, DATE_DEFAULT, CUSTOMER_REF, ORIGINAL_REF)                               \
    X(Int, id, "id", NotNull, nullptr, ID_CONSTRAINT, 0, 0)                                                            \
    X(DateTime, billDateTime, "bill_date_time", NotNull, DATE_DEFAULT, nullptr, 0, 0)                                  \
    X(Real, totalAmount, "total_amount", NotNull, nullptr, nullptr, 0, 0)                                              \
    X(Real, taxAmount, "tax_amount", NotNull, "0.0", nullptr, 0, 0)                                                    \
    X(Real, discountAmount, "discount_amount", NotNull, "0.0", nullptr, 0, 0)                                          \
    X(Text, paymentMode, "payment_mode", NotNull, nullptr, nullptr, 0, 0)                                              \
    X(Text, customerName, "customer_name", Null, nullptr, nullptr, 0, 0)                                               \
    X(Text, customerPhone, "customer_phone", Null, nullptr, nullptr, 0, 0)                                             \
    X(Int, customerId, "customer_id", Null, nullptr, CUSTOMER_REF, 0, 0)                                               \
    X(Int, originalBillId, "original_bill_id", Null, nullptr, ORIGINAL_REF, 0, 0)                                      \
    X(Bool, isModified, "is_modified", NotNull, "0", nullptr, 0, 0)                                                    \
    X(DateTime, modifiedAt, "modified_at", Null, nullptr, nullptr, 0, 0)                                               \
    X(Int, billNumber, "bill_number", Null, nullptr, nullptr, 0, 0)

// Shared by bill_items and archived_bill_items. item_id is nullable, while item_name, item_price,
// tax_percent and hsn_code are stored on the line itself, so the line carries its own name and
// price whatever the item row says. Unlike a quotation line, tax_percent has no default here, so
// every insert must supply it, and quantity and total are required with no range check.
#define ZEMBIRA_BILL_ITEM_COLUMNS(X, ID_CONSTRAINT, BILL_REF, ITEM_REF)                                                \
    X(Int, id, "id", NotNull, nullptr, ID_CONSTRAINT, 0, 0)                                                            \
    X(Int, billId, "bill_id", NotNull, nullptr, BILL_REF, 0, 0)                                                        \
    X(Int, itemId, "item_id", Null, nullptr, ITEM_REF, 0, 0)                                                           \
    X(Text, itemName, "item_name", NotNull, nullptr, nullptr, 0, 0)                                                    \
    X(Real, itemPrice, "item_price", NotNull, nullptr, nullptr, 0, 0)                                                  \
    X(Real, taxPercent, "tax_percent", NotNull, nullptr, nullptr, 0, 0)                                                \
    X(Real, discountPercent, "discount_percent", NotNull, "0.0", nullptr, 0, 0)                                        \
    X(Real, discountAmount, "discount_amount", NotNull, "0.0", nullptr, 0, 0)                                          \
    X(Text, hsnCode, "hsn_code", Null, nullptr, nullptr, 0, 0)                                                         \
    X(Int, quantity, "quantity", NotNull, nullptr, nullptr, 0, 0)                                                      \
    X(Real, total, "total", NotNull, nullptr, nullptr, 0, 0)

// Live bills take an autoincrement id and default bill_date_time to the insert time. customer_id
// references customers and original_bill_id references bills itself, so one bill row can point at
// another. Both are nullable, so a bill needs neither a customer nor an earlier bill.
#define ZEMBIRA_BILLS_COLUMNS(X)                                                                                       \
    ZEMBIRA_BILL_COLUMNS(X, ZEMBIRA_AUTO_ID, ZEMBIRA_NOW, "REFERENCES customers (id)", "REFERENCES bills (id)")
// ON DELETE CASCADE on bill_id means deleting a bill also deletes its lines, provided SQLite
// foreign-key enforcement is on for the connection. item_id references items with no cascade.
#define ZEMBIRA_BILL_ITEMS_COLUMNS(X)                                                                                  \
    ZEMBIRA_BILL_ITEM_COLUMNS(X, ZEMBIRA_AUTO_ID, "REFERENCES bills (id) ON DELETE CASCADE", "REFERENCES items (id)")
// All four slots are nullptr. With no autoincrement, the table-level PRIMARY KEY clause applies.
// With no date default, every archived row must supply bill_date_time. With no references, an
// archived bill may hold a customer_id or original_bill_id that matches no row.
#define ZEMBIRA_ARCHIVED_BILLS_COLUMNS(X) ZEMBIRA_BILL_COLUMNS(X, nullptr, nullptr, nullptr, nullptr)
// The same holds for archived lines: no references and no cascade on bill_id, so deleting an
// archived bill leaves its archived lines in place.
#define ZEMBIRA_ARCHIVED_BILL_ITEMS_COLUMNS(X) ZEMBIRA_BILL_ITEM_COLUMNS(X, nullptr, nullptr, nullptr)

// The title is required and must be 1 to 200 characters. customer_id and converted_bill_id are
// nullable references to customers and bills, and valid_until is nullable with no default.
// total_amount has no default, so every insert must supply it.
#define ZEMBIRA_QUOTATIONS_COLUMNS(X)                                                                                  \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Text, title, "title", NotNull, nullptr, nullptr, 1, 200)                                                         \
    X(DateTime, createdAt, "created_at", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)                                          \
    X(DateTime, validUntil, "valid_until", Null, nullptr, nullptr, 0, 0)                                               \
    X(Real, totalAmount, "total_amount", NotNull, nullptr, nullptr, 0, 0)                                              \
    X(Real, taxAmount, "tax_amount", NotNull, "0.0", nullptr, 0, 0)                                                    \
    X(Real, discountAmount, "discount_amount", NotNull, "0.0", nullptr, 0, 0)                                          \
    X(Text, customerName, "customer_name", Null, nullptr, nullptr, 0, 0)                                               \
    X(Text, customerPhone, "customer_phone", Null, nullptr, nullptr, 0, 0)                                             \
    X(Int, customerId, "customer_id", Null, nullptr, "REFERENCES customers (id)", 0, 0)                                \
    X(Int, convertedBillId, "converted_bill_id", Null, nullptr, "REFERENCES bills (id)", 0, 0)

// Mirrors the bill-line columns, with two differences: tax_percent defaults to 0.0 here, where the
// bill line requires it, and deleting a quotation cascades to its items.
#define ZEMBIRA_QUOTATION_ITEMS_COLUMNS(X)                                                                             \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Int, quotationId, "quotation_id", NotNull, nullptr, "REFERENCES quotations (id) ON DELETE CASCADE", 0, 0)        \
    X(Int, itemId, "item_id", Null, nullptr, "REFERENCES items (id)", 0, 0)                                            \
    X(Text, itemName, "item_name", NotNull, nullptr, nullptr, 0, 0)                                                    \
    X(Real, itemPrice, "item_price", NotNull, nullptr, nullptr, 0, 0)                                                  \
    X(Real, taxPercent, "tax_percent", NotNull, "0.0", nullptr, 0, 0)                                                  \
    X(Real, discountPercent, "discount_percent", NotNull, "0.0", nullptr, 0, 0)                                        \
    X(Real, discountAmount, "discount_amount", NotNull, "0.0", nullptr, 0, 0)                                          \
    X(Text, hsnCode, "hsn_code", Null, nullptr, nullptr, 0, 0)                                                         \
    X(Int, quantity, "quantity", NotNull, nullptr, nullptr, 0, 0)                                                      \
    X(Real, total, "total", NotNull, nullptr, nullptr, 0, 0)

// Unlike on bills, original_bill_id carries no reference constraint, so any id, or none, is
// accepted there. The payment_mode default keeps its inner quotes so that SQL reads Cash as a
// string literal rather than as a column name.
#define ZEMBIRA_SALES_RETURNS_COLUMNS(X)                                                                               \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(DateTime, returnDateTime, "return_date_time", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)                               \
    X(Int, originalBillId, "original_bill_id", Null, nullptr, nullptr, 0, 0)                                           \
    X(Real, refundTotal, "refund_total", NotNull, nullptr, nullptr, 0, 0)                                              \
    X(Real, refundTax, "refund_tax", NotNull, "0.0", nullptr, 0, 0)                                                    \
    X(Text, paymentMode, "payment_mode", NotNull, "'Cash'", nullptr, 0, 0)                                             \
    X(Text, notes, "notes", Null, nullptr, nullptr, 0, 0)

// item_id is required here, unlike the nullable item_id on bill and quotation lines, so every
// returned line must reference an items row. Return lines are deleted along with their return
// through the cascade on return_id.
#define ZEMBIRA_SALES_RETURN_ITEMS_COLUMNS(X)                                                                          \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Int, returnId, "return_id", NotNull, nullptr, "REFERENCES sales_returns (id) ON DELETE CASCADE", 0, 0)           \
    X(Int, itemId, "item_id", NotNull, nullptr, "REFERENCES items (id)", 0, 0)                                         \
    X(Text, itemName, "item_name", NotNull, nullptr, nullptr, 0, 0)                                                    \
    X(Int, quantity, "quantity", NotNull, nullptr, nullptr, 0, 0)                                                      \
    X(Real, lineTotal, "line_total", NotNull, nullptr, nullptr, 0, 0)                                                  \
    X(Text, hsnCode, "hsn_code", Null, nullptr, nullptr, 0, 0)                                                         \
    X(Real, taxPercent, "tax_percent", NotNull, "0.0", nullptr, 0, 0)

// Only the name is required (1 to 200 characters); phone and notes are optional with no length
// limit, unlike a customer's required phone.
#define ZEMBIRA_SUPPLIERS_COLUMNS(X)                                                                                   \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Text, name, "name", NotNull, nullptr, nullptr, 1, 200)                                                           \
    X(Text, phone, "phone", Null, nullptr, nullptr, 0, 0)                                                              \
    X(Text, notes, "notes", Null, nullptr, nullptr, 0, 0)                                                              \
    X(DateTime, createdAt, "created_at", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)

// supplier_id is required and references suppliers, which ZEMBIRA_TABLES lists first. status
// defaults to the text 'draft' but has no CHECK, so any text is accepted. received_at stays null
// until a write sets it.
#define ZEMBIRA_PURCHASE_ORDERS_COLUMNS(X)                                                                             \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Int, supplierId, "supplier_id", NotNull, nullptr, "REFERENCES suppliers (id)", 0, 0)                             \
    X(DateTime, createdAt, "created_at", NotNull, ZEMBIRA_NOW, nullptr, 0, 0)                                          \
    X(Text, status, "status", NotNull, "'draft'", nullptr, 0, 0)                                                       \
    X(DateTime, receivedAt, "received_at", Null, nullptr, nullptr, 0, 0)

// The purchase_order_id reference runs over two lines only for width; the cascade deletes an
// order's lines with the order. item_id is required, quantity has no range check, and unit_cost
// defaults to 0.0.
#define ZEMBIRA_PURCHASE_ORDER_LINES_COLUMNS(X)                                                                        \
    X(Int, id, "id", NotNull, nullptr, ZEMBIRA_AUTO_ID, 0, 0)                                                          \
    X(Int, purchaseOrderId, "purchase_order_id", NotNull, nullptr,                                                     \
      "REFERENCES purchase_orders (id) ON DELETE CASCADE", 0, 0)                                                       \
    X(Int, itemId, "item_id", NotNull, nullptr, "REFERENCES items (id)", 0, 0)                                         \
    X(Int, quantity, "quantity", NotNull, nullptr, nullptr, 0, 0)                                                      \
    X(Real, unitCost, "unit_cost", NotNull, "0.0", nullptr, 0, 0)

// T(Record, Companion, table accessor, "sql_name", columns) for the fourteen tables, in schema
// order: a fresh schema creates them in this order.
#define ZEMBIRA_TABLES(T)                                                                                              \
    T(Category, CategoriesCompanion, categories, "categories", ZEMBIRA_CATEGORIES_COLUMNS)                             \
    T(Item, ItemsCompanion, items, "items", ZEMBIRA_ITEMS_COLUMNS)                                                     \
    T(Customer, CustomersCompanion, customers, "customers", ZEMBIRA_CUSTOMERS_COLUMNS)                                 \
    T(Bill, BillsCompanion, bills, "bills", ZEMBIRA_BILLS_COLUMNS)                                                     \
    T(BillItem, BillItemsCompanion, billItems, "bill_items", ZEMBIRA_BILL_ITEMS_COLUMNS)                               \
    T(ArchivedBill, ArchivedBillsCompanion, archivedBills, "archived_bills", ZEMBIRA_ARCHIVED_BILLS_COLUMNS)           \
    T(ArchivedBillItem, ArchivedBillItemsCompanion, archivedBillItems, "archived_bill_items",                          \
      ZEMBIRA_ARCHIVED_BILL_ITEMS_COLUMNS)                                                                             \
    T(Quotation, QuotationsCompanion, quotations, "quotations", ZEMBIRA_QUOTATIONS_COLUMNS)                            \
    T(QuotationItem, QuotationItemsCompanion, quotationItems, "quotation_items", ZEMBIRA_QUOTATION_ITEMS_COLUMNS)      \
    T(SalesReturn, SalesReturnsCompanion, salesReturns, "sales_returns", ZEMBIRA_SALES_RETURNS_COLUMNS)                \
    T(SalesReturnItem, SalesReturnItemsCompanion, salesReturnItems, "sales_return_items",                              \
      ZEMBIRA_SALES_RETURN_ITEMS_COLUMNS)                                                                              \
    T(Supplier, SuppliersCompanion, suppliers, "suppliers", ZEMBIRA_SUPPLIERS_COLUMNS)                                 \
    T(PurchaseOrder, PurchaseOrdersCompanion, purchaseOrders, "purchase_orders", ZEMBIRA_PURCHASE_ORDERS_COLUMNS)      \
    T(PurchaseOrderLine, PurchaseOrderLinesCompanion, purchaseOrderLines, "purchase_order_lines",                      \
      ZEMBIRA_PURCHASE_ORDER_LINES_COLUMNS)
