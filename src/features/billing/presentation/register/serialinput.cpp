#include "features/billing/presentation/register/serialinput.h"

#include <QLineEdit>

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

SerialInput::SerialInput(QLineEdit *line, Handler handle, std::function<void()> drained, Handler handleScan)
    : QObject(line), m_line(line), m_handle(std::move(handle)), m_handleScan(std::move(handleScan)),
      m_drained(std::move(drained))
{
}

void SerialInput::takeLine()
{
    // Queued before the line is emptied: whoever watches the line sees the input as busy.
    m_waiting.push_back({m_line->text()});
    m_line->clear();
    if (!m_working)
        drain();
}

void SerialInput::takeScan(QString code)
{
    m_waiting.push_back({std::move(code), true});
    if (!m_working)
        drain();
}

QCoro::Task<> SerialInput::drain()
{
    QPointer<SerialInput> self(this);
    m_working = true;
    while (self && !m_waiting.empty()) {
        const Waiting next = m_waiting.front();
        m_waiting.pop_front();
        const Handler &handle = next.scanned && m_handleScan ? m_handleScan : m_handle;
        // A text whose handling failed is logged, and the next goes on: the line never stays busy.
        try {
            co_await handle(next.text);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::billing, u"An entry could not be handled"_s, AppLog::describe(e));
        }
    }
    if (!self)
        co_return;
    m_working = false;
    if (m_drained)
        m_drained();
}
