#include "features/billing/presentation/register/serialinput.h"

#include <QLineEdit>

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

SerialInput::SerialInput(QLineEdit *line, Handler handle, std::function<void()> drained)
    : QObject(line), m_line(line), m_handle(std::move(handle)), m_drained(std::move(drained))
{
}

void SerialInput::takeLine()
{
    // Queued before the line is emptied: whoever watches the line sees the input as busy.
    m_waiting.push_back(m_line->text());
    m_line->clear();
    if (!m_working)
        drain();
}

QCoro::Task<> SerialInput::drain()
{
    QPointer<SerialInput> self(this);
    m_working = true;
    while (self && !m_waiting.empty()) {
        const QString text = m_waiting.front();
        m_waiting.pop_front();
        // A text whose handling failed is logged, and the next goes on: the line never stays busy.
        try {
            co_await m_handle(text);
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
