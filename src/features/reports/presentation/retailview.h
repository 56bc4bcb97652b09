#pragma once

#include <QString>

#include <functional>

class QWidget;

// The reports page's Retail view: links to returns and purchase orders. `open` is given the path
// of the link taken.
QWidget *buildRetailView(QWidget *parent, std::function<void(const QString &path)> open);
