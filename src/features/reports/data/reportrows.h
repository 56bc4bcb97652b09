#pragma once

#include <QString>

#include <optional>
#include <string_view>

// One item name's sales over a range.
struct TopItemSalesRow
{
    QString itemName;
    qint64 totalQuantity = 0;
    double revenue = 0.0;
};

// One HSN code's lines over a range ("Unassigned" for lines without a code).
struct HsnSummaryRow
{
    QString hsnCode;
    qint64 totalQuantity = 0;
    double totalTaxableValue = 0.0;
    double totalTaxAmount = 0.0;
    double finalTotal = 0.0;
    // Plain mean of the lines' tax percentages.
    double taxPercent = 0.0;
};

// One category's revenue over a range, by the category's name.
struct CategorySalesRow
{
    QString categoryName;
    double totalRevenue = 0.0;
};

// The bills paid in one payment mode.
struct TenderEntry
{
    QString paymentMode;
    qint64 count = 0;
    double total = 0.0;
};

struct InventoryTotals
{
    qint64 lowStockCount = 0;
    qint64 outOfStockCount = 0;
    qint64 totalItems = 0;
    double totalValuation = 0.0;
};

struct RevenueAndCount
{
    qint64 billCount = 0;
    double totalRevenue = 0.0;
};

// One sold line with its bill's id and date, as the bill-lines export reads it. The texts point
// into the statement's row and live only while the callback runs.
struct BillLineExportRow
{
    qint64 billId = 0;
    qint64 billDateTime = 0; // Unix seconds
    std::string_view itemName;
    double itemPrice = 0.0;
    qint64 quantity = 0;
    double taxPercent = 0.0;
    double discountPercent = 0.0;
    double discountAmount = 0.0;
    std::optional<std::string_view> hsnCode;
    double total = 0.0;
};
