#pragma once

#include <QByteArray>

// Sets an environment variable for a test's lifetime and restores the old state afterwards.
class EnvVarGuard
{
public:
    EnvVarGuard(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvVarGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvVarGuard(const EnvVarGuard &) = delete;
    EnvVarGuard &operator=(const EnvVarGuard &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
