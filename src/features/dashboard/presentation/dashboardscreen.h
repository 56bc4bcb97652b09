#pragma once

#include <QWidget>

class ProviderContainer;
class QVBoxLayout;

// The first screen: today's figures, quick actions into the other modules, the week's sales
// chart and the five newest bills with a reprint button each. It renders dashboardStatsProvider's
// loading, error and data states; Refresh and Retry invalidate the provider.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardScreen(ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildLoading();
    QWidget *buildError(const QString &error);
    QWidget *buildData();
    void refresh();
    bool isWide() const;

    ProviderContainer &m_container;
    QVBoxLayout *m_root;
    bool m_renderedWide = false;
};
