#pragma once

#include <QPointer>
#include <QWidget>

class AppMessenger;
class AppRouter;
class ProviderContainer;
class QLabel;

// The root application view: the router's pages in the current look and language, with the
// app-wide message bar over them.
class PosApp : public QWidget
{
    Q_OBJECT
public:
    explicit PosApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~PosApp() override;

    AppRouter *router() const;
    AppMessenger *messenger() const { return m_messenger; }
    // The application's title.
    static QString title();

private:
    void applyTheme(bool animate);
    void applyLanguage();
    void attachRouter();

    ProviderContainer &m_container;
    QPointer<QWidget> m_routerView;
    AppMessenger *m_messenger;
    bool m_dark = false;
    bool m_themeApplied = false;
};
