#pragma once

#include <QString>

#include <stdexcept>

// A failure the backup and restore services raise themselves. Its text form, which the bottom
// messages show, is "Exception: " followed by the sentence for the user.
class BackupException : public std::runtime_error
{
public:
    explicit BackupException(const QString &sentence)
        : std::runtime_error(QString(QStringLiteral("Exception: ") + sentence).toStdString()), m_sentence(sentence)
    {
    }
    const QString &sentence() const { return m_sentence; }

private:
    QString m_sentence;
};
