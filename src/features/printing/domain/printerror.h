#pragma once

#include <QString>

#include <stdexcept>

// A printing failure carrying a sentence for the user. Its text form, which screens show after a
// prefix of their own ("Print failed: "), is "Exception: " followed by the sentence.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &sentence)
        : std::runtime_error(QString(QStringLiteral("Exception: ") + sentence).toStdString()), m_sentence(sentence)
    {
    }
    const QString &sentence() const { return m_sentence; }

private:
    QString m_sentence;
};
