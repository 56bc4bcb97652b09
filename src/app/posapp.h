#pragma once

#include <QPointer>
#include <QWidget>

class AppMessenger;
class AppRouter;
class ProviderContainer;
class QLabel;

// The root application view: the router's pages in the current look and language, with the
// app-wide message bar over them, which also says a copy that failed after its share dialog closed.
class PosApp : public QWidget
{
    Q_OBJECT
public:
    // When the router's first page is made: with the application, or at openFirstPage(). Start-up
    // makes the application while the database opens, and the pages, which read it, once it is ready.
    enum class FirstPage { now, later };

    explicit PosApp(ProviderContainer &container, QWidget *parent = nullptr, FirstPage first = FirstPage::now);
    ~PosApp() override;

    void openFirstPage();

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
    bool m_firstPageHeld = false;
};
