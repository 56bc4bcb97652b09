#pragma once

#include <QString>

#include "core/database/billwithitems.h"

class QWidget;

// Shows a stored bill's lines in a modal dialog over `parent`; it deletes itself when closed.
void showBillLinesDialog(QWidget *parent, const BillWithItems &bill, const QString &symbol);
