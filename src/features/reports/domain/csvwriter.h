#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>

class QIODevice;

// Writes report CSV to a device row by row: comma between fields, CR LF between rows and none
// after the last, a field quoted (inner quotes doubled) only when it holds a comma, a quote, a CR
// or an LF; UTF-8 without byte-order mark. Bytes are buffered and handed to the device in large
// blocks, so a file of millions of rows never sits whole in memory. Throws std::runtime_error
// when the device refuses a write.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice *device);
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    CsvWriter &text(QStringView value);
    CsvWriter &text(std::string_view utf8);
    CsvWriter &money(double value); // exactly two decimals
    CsvWriter &integer(qint64 value);
    CsvWriter &yesNo(bool value);
    void endRow();
    // Hands the buffered bytes to the device.
    void flush();

    qint64 rowCount() const { return m_rows; }

private:
    void separate();
    void rawField(std::string_view bytes);

    QIODevice *m_device;
    QByteArray m_buffer;
    qint64 m_rows = 0;
    bool m_rowOpen = false;
};
