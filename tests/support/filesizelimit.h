#pragma once

#include <csignal>
#include <sys/resource.h>

// Caps the size of every file this process writes while it lives, as a full disk does: a write
// past `bytes` writes what fits and then fails (EFBIG) rather than stopping the process, and
// SIGXFSZ is ignored meanwhile. Both are as they were again afterwards.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_applied = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        rlimit capped = m_before;
        capped.rlim_cur = bytes;
        m_applied = m_applied && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool applied() const { return m_applied; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_applied = false;
};
