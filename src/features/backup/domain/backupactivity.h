#pragma once

#include <functional>

#include "core/providers/providercontainer.h"

// What backup work runs now, shared by every backup and restore: a restore refuses to start beside
// another, a cloud backup beside a restore, a full backup beside either, and a quit names what runs.
class BackupActivity
{
public:
    // Marks its kind of work as running for as long as it lives.
    class Running
    {
    public:
        explicit Running(std::function<void()> end) : m_end(std::move(end)) {}
        ~Running() { m_end(); }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        std::function<void()> m_end;
    };

    [[nodiscard]] Running restore();
    [[nodiscard]] Running localBackup();
    [[nodiscard]] Running upload();

    bool isRestoring() const { return m_restoring; }
    bool isLocalBackupRunning() const { return m_localBackup; }
    // A local, Drive or account backup is running (scheduled ones too).
    bool isBackingUp() const { return m_localBackup || m_uploads > 0; }

    // A cloud backup started while a restore runs is refused.
    void refuseWhileRestoring() const;
    // So is a restore asked for while another runs.
    void refuseSecondRestore() const;

private:
    bool m_restoring = false;
    bool m_localBackup = false;
    int m_uploads = 0;
};

extern const Provider<BackupActivity> backupActivityProvider;
