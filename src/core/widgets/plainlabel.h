#pragma once

#include <QString>

// A text as written, for the controls that read "&" as the mark of a shortcut key and hide it
// (buttons, tabs, check and radio boxes, group box titles, actions): each "&" doubled, so that
// "Backup & Sync" shows its "&" rather than an underlined space. Their accessible names and
// tooltips take the text itself.
inline QString plainLabel(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
