#pragma once

#include <QString>

#include <functional>
#include <system_error>

// Started from a mounted disk image, the application offers to copy itself into the applications
// folder and start the copy from there. Every place, question and file operation comes from the
// caller, so the flow runs the same over temporary folders with scripted answers.
class DiskImageLaunch
{
public:
    // The three questions, asked modally in this order of the flow.
    class Alerts
    {
    public:
        virtual ~Alerts() = default;
        // "Move Zembira to Applications": true for "Move to Applications".
        virtual bool askMove() = 0;
        // "Replace existing Zembira?": true for "Replace".
        virtual bool askReplace() = 0;
        // "Could Not Move Zembira" with the given informative text and one default button.
        virtual void showError(const QString &informativeText) = 0;
    };

    class FileOperations
    {
    public:
        virtual ~FileOperations() = default;
        virtual bool exists(const QString &path) = 0;
        virtual std::error_code copyRecursively(const QString &from, const QString &to) = 0;
        virtual std::error_code removeRecursively(const QString &path) = 0;
        virtual std::error_code rename(const QString &from, const QString &to) = 0;
    };

    // The same operations on the real file system.
    class RealFileOperations : public FileOperations
    {
    public:
        bool exists(const QString &path) override;
        std::error_code copyRecursively(const QString &from, const QString &to) override;
        std::error_code removeRecursively(const QString &path) override;
        std::error_code rename(const QString &from, const QString &to) override;
    };

    class Launcher
    {
    public:
        virtual ~Launcher() = default;
        // Starts the moved copy without waiting for it.
        virtual void start(const QString &installedPath) = 0;
        // Ends this process.
        virtual void quit() = 0;
    };

    struct Places
    {
        // Where the application lies: the folder (or file) that is copied as a whole.
        QString applicationPath;
        // Root of mounted disk images; empty where the application is never started from one.
        QString diskImageRoot;
        QString applicationsFolder;
    };

    static const QString kMoveTitle;
    static const QString kMoveText;
    static const QString kReplaceTitle;
    static const QString kReplaceText;
    static const QString kErrorTitle;
    static QString errorText(const QString &systemDescription);

    DiskImageLaunch(Places places, Alerts &alerts, FileOperations &files, Launcher &launcher,
                    std::function<void()> installProductMenu);

    // True when the user chose to move the application (the move flow then owns the rest of
    // launching), false otherwise.
    bool checkAndHandleDmgLaunch();
    void moveAppToApplications();

    QString targetPath() const;

private:
    void fail(const std::error_code &error);

    Places m_places;
    Alerts &m_alerts;
    FileOperations &m_files;
    Launcher &m_launcher;
    std::function<void()> m_installProductMenu;
};
