#pragma once

#include <QWidget>

#include "features/reports/domain/reportdates.h"

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class ReportsHeaderLayout;

// The reports page's header: the title "Reports & Analytics" over the preset chips, in a row that
// wraps, and the row of controls: the date button, Refresh, History, Retail and the export button.
// In a wide window the controls stand at the right of the title and chips, or under them when the
// page is too narrow to hold both side by side (the smallest window with the rail open); in the
// compact layout they stand under them and scroll sideways, and the date button reads "Dates".
class ReportsHeader : public QWidget
{
    Q_OBJECT
public:
    enum class View { none, history, retail };

    explicit ReportsHeader(QWidget *parent = nullptr);

    // The export menu's button, last in the row of controls.
    void addExportButton(QAbstractButton *button);
    void setRange(const ReportDateRange &range);
    void setCompact(bool compact);
    // The view button drawn as the view being shown.
    void setShownView(View view);

signals:
    void presetChosen(int days, bool thisMonth);
    void pickRange();
    void refresh();
    void historyClicked();
    void retailClicked();

private:
    void showRange();

    ReportDateRange m_range;
    bool m_compact = false;
    View m_view = View::none;
    QPushButton *m_dateButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QPushButton *m_retailButton = nullptr;
    QHBoxLayout *m_controls = nullptr;
    ReportsHeaderLayout *m_layout = nullptr;
};
