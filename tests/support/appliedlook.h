#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

#include "core/look/apptheme.h"

// The application's look (its style sheet sizes and colours the controls) for one scope; the look
// the process had before comes back after it, the current look's flag with it.
class AppliedLook
{
public:
    explicit AppliedLook(bool dark)
        : m_dark(AppTheme::appliedDark()), m_sheet(qApp->styleSheet()), m_palette(QApplication::palette()),
          m_font(QApplication::font())
    {
        AppTheme::apply(dark);
    }
    ~AppliedLook()
    {
        AppTheme::apply(m_dark);
        qApp->setStyleSheet(m_sheet);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    AppliedLook(const AppliedLook &) = delete;
    AppliedLook &operator=(const AppliedLook &) = delete;

private:
    bool m_dark;
    QString m_sheet;
    QPalette m_palette;
    QFont m_font;
};
