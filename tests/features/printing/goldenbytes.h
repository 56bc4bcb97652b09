#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Byte streams shown readably for expected files: printable ASCII as is, a line end as a new line,
// every other byte as <XX>.
inline QString readableBytes(const QByteArray &bytes)
{
    QString out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0x0A)
            out += QStringLiteral("<0A>\n");
        else if (b >= 0x20 && b < 0x7F && b != '<')
            out += QChar(b);
        else
            out += QStringLiteral("<%1>").arg(b, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

// The expected text of a case; ZEMBIRA_UPDATE_GOLDEN=1 writes the actual one instead.
inline QString goldenText(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(PRINTING_TEST_DATA "/") + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIsSet("ZEMBIRA_UPDATE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        return actual;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("missing expected file ") + path;
    return QString::fromUtf8(in.readAll());
}
