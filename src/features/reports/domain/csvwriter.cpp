/*
 * Builds CSV text in a byte buffer, one field at a time: separate() adds the comma or the row
 * break that goes before each field, and rawField() adds quotes when a field needs them. endRow()
 * closes the row and passes the buffer to the device once it reaches the threshold; the caller
 * must call flush() at the end to write whatever remains.
 */
#include "features/reports/domain/csvwriter.h"

#include <QIODevice>

#include <charconv>
#include <stdexcept>

namespace {
// Checked only at endRow, so one large row can push the buffer past this size; the extra 4096
// bytes reserved in the constructor cover the usual overshoot.
constexpr qsizetype kFlushAt = 256 * 1024;

bool needsQuotes(std::string_view bytes)
{
    return bytes.find_first_of(",\"\r\n") != std::string_view::npos;
}
} // namespace

CsvWriter::CsvWriter(QIODevice *device) : m_device(device)
{
    m_buffer.reserve(kFlushAt + 4096);
}

CsvWriter::~CsvWriter() = default;

// The row break is written before the first field of every row except the first, which is why the
// file never ends with a line break.
void CsvWriter::separate()
{
    if (m_rowOpen) {
        m_buffer.append(',');
        return;
    }
    if (m_rows > 0)
        m_buffer.append("\r\n", 2);
    m_rowOpen = true;
}

void CsvWriter::rawField(std::string_view bytes)
{
    separate();
    if (!needsQuotes(bytes)) {
        m_buffer.append(bytes.data(), qsizetype(bytes.size()));
        return;
    }
    m_buffer.append('"');
    for (char ch : bytes) {
        if (ch == '"')
            m_buffer.append('"');
        m_buffer.append(ch);
    }
    m_buffer.append('"');
}

CsvWriter &CsvWriter::text(QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    rawField(std::string_view(utf8.constData(), size_t(utf8.size())));
    return *this;
}

CsvWriter &CsvWriter::text(std::string_view utf8)
{
    rawField(utf8);
    return *this;
}

CsvWriter &CsvWriter::money(double value)
{
    char buf[64];
    // Fixed notation with two decimals, e.g. 12.5 becomes "12.50" and 3 becomes "3.00".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    separate();
    m_buffer.append(buf, qsizetype(r.ptr - buf));
    return *this;
}

CsvWriter &CsvWriter::integer(qint64 value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    separate();
    m_buffer.append(buf, qsizetype(r.ptr - buf));
    return *this;
}

CsvWriter &CsvWriter::yesNo(bool value)
{
    separate();
    m_buffer.append(value ? "yes" : "no");
    return *this;
}

void CsvWriter::endRow()
{
    if (!m_rowOpen)
        separate(); // a row of no fields is still a row
    m_rowOpen = false;
    ++m_rows;
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void CsvWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    // A short write throws, and the buffer is kept, so the bytes that were not written are not
    // lost.
    if (m_device->write(m_buffer) != m_buffer.size())
        throw std::runtime_error("Could not write the file: " + m_device->errorString().toStdString());
    m_buffer.clear();
}
