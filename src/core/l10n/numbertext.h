#pragma once

#include <QString>

// The shortest decimal text that reads back as the same number, always with a decimal point
// (12 is "12.0", 12.5 is "12.5").
QString shortestDecimalText(double value);
