#pragma once

#include <QString>

#include <stdexcept>

#include "core/platform/http.h"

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

// Raises unless the exchange got an answer (of any status): with `timeoutText` when its deadline
// passed, otherwise with the network's sentence.
inline void requireAnswer(const HttpAnswer &answer, const QString &timeoutText = QString())
{
    if (answer.timedOut && !timeoutText.isEmpty())
        throw BackupException(timeoutText);
    if (answer.failed())
        throw BackupException(answer.error);
}
