#pragma once

#include <QWidget>

#include <functional>

// Replaces everything when start-up failed: the error's text, a few common fixes, and "Close App",
// which ends the application with exit code 1.
class StartupErrorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StartupErrorScreen(const QString &error, QWidget *parent = nullptr);

    static QString messageFor(const QString &error);
    // Tests replace how the application ends.
    using ExitHandler = std::function<void(int code)>;
    static void setExitHandler(ExitHandler handler);

protected:
    void paintEvent(QPaintEvent *event) override;
};
