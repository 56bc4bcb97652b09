#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/settings/presentation/settingsdeps.h"

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

// The bill-archive block: the archive window, the live and archived bill counts with a backup
// recommendation, and the action that moves bills older than the window into the archive tables.
class BillArchiveBlock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSliderMin = 30;
    static constexpr int kSliderMax = 730;
    static constexpr int kSliderStep = 10;

    BillArchiveBlock(BillArchiveDeps deps, bool dark, QWidget *parent = nullptr);

    // The backup recommendation for these counts; none below both thresholds.
    static std::optional<QString> backupRecommendation(qint64 active, qint64 archived);
    // Snaps a slider position to the nearest step of 10 days from 30.
    static int snapToStep(int value);

private:
    void refresh();
    void onSliderChanged(int value);
    void onSliderAction(int action);
    void reloadCounts();
    QCoro::Task<> loadCounts();
    QCoro::Task<> archive();
    QCoro::Task<> createBackup();
    QCoro::Task<> exportSales();
    void showCounts(qint64 active, qint64 archived);

    BillArchiveDeps m_deps;
    bool m_dark;
    QLabel *m_window;
    QSlider *m_slider;
    QLabel *m_sliderValue;
    QLabel *m_counts;
    QLabel *m_countsNote;
    QFrame *m_recommendation;
    QLabel *m_recommendationText;
    QPushButton *m_archiveButton;
    int m_countsRequest = 0;
    bool m_countsFailed = false;
    bool m_archiving = false;
};
