#pragma once

#include <QString>

#include "core/state/applanguage.h"

// The small translated text table. Callers pass the language they watch, so they re-render when
// it changes.
class AppStrings
{
public:
    // The text of the key in that language, else the English text, else the key itself.
    static QString t(AppLanguage language, const QString &key);
};
