#pragma once

#include <QString>

#include <functional>

#include "core/providers/providercontainer.h"

// The work that is saved nowhere: the register's open bill and the bills held beside it, and edits
// on the Shop Profile page not saved yet (only a quit throws those away; the register's source never
// sets them).
struct OpenWork
{
    qsizetype billLines = 0;
    QString billTotal; // with the currency symbol
    qsizetype heldBills = 0;
    bool shopProfileEdits = false;

    bool isEmpty() const { return billLines == 0 && heldBills == 0 && !shopProfileEdits; }
};

// The words every question about that work uses.
namespace OpenWorkText {
// "2 items, ₹120.00" ("1 item, …").
QString billSummary(qsizetype lines, const QString &total);
// "3 held bills" ("1 held bill").
QString heldBills(qsizetype count);
// What a step would throw away, as the subject of a sentence: "The open bill (<summary>) and 3 held
// bills", "The open bill (<summary>)" or "3 held bills", with "the unsaved changes to the shop
// profile" last ("The open bill (<summary>), 3 held bills and the unsaved changes to the shop
// profile"); empty when there is nothing. The summary is the line count and total with `withLines`,
// the total alone without.
QString subject(const OpenWork &work, bool withLines);
} // namespace OpenWorkText

// How the areas below the register read that work and drop it (a restore replaces what it was made
// of). The application fills it from the register's holders; without that there is none to read.
struct OpenWorkSource
{
    std::function<OpenWork()> read = [] { return OpenWork{}; };
    std::function<void()> drop = [] {};
};
extern const Provider<OpenWorkSource> openWorkSourceProvider;
