/*
 * Drives SerialInput through a line edit whose handler stays busy for one event-loop turn per
 * text, so any text taken meanwhile waits in a queue. SlowLine notes when each text starts and
 * ends, and it counts the drain callback. The tests check the order of handling, what clear()
 * drops, and a line deleted while a text is being handled.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "features/billing/presentation/register/serialinput.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An entry line whose handler is still busy with each text when the next one arrives.
struct SlowLine
{
    SlowLine()
        : line(new QLineEdit),
          input(new SerialInput(
              line, [this](QString text) { return handle(std::move(text)); }, [this] { ++drained; }))
    {
    }
    ~SlowLine() { delete line.data(); }
    // Appends to started at once, then suspends on a zero-delay single-shot timer. handled gains
    // the text only after the event loop runs again.
    QCoro::Task<> handle(QString text)
    {
        started.append(text);
        QTimer later;
        later.setSingleShot(true);
        later.start(0);
        co_await later;
        handled.append(text);
    }
    void type(const QString &text)
    {
        line->setText(text);
        input->takeLine();
    }
    // A QPointer reads null once the line is deleted, so the destructor's delete does nothing
    // after the second test has removed the line.
    QPointer<QLineEdit> line;
    SerialInput *input;
    QStringList started;
    QStringList handled;
    int drained = 0;
};

} // namespace

TEST(SerialInput, HandlesEachTextInTurnAndDropsOnlyWhatIsCleared)
{
    SlowLine w;
    w.type(u"IND001"_s);
    w.type(QString());
    w.type(u"2"_s);
    EXPECT_TRUE(w.line->text().isEmpty());
    // The first is being handled; the others wait for it.
    EXPECT_EQ(w.started, QStringList{u"IND001"_s});
    EXPECT_FALSE(w.input->isIdle());
    EXPECT_TRUE(w.input->hasWaiting());
    ASSERT_TRUE(pollUntil([&] { return w.input->isIdle(); }));
    EXPECT_EQ(w.handled, (QStringList{u"IND001"_s, QString(), u"2"_s}));
    EXPECT_EQ(w.drained, 1);

    w.type(u"x"_s);
    w.type(u"y"_s);
    // Here x is already being handled and y is waiting. clear drops only y, and the input stays
    // busy until x ends.
    w.input->clear();
    EXPECT_FALSE(w.input->isIdle());
    ASSERT_TRUE(pollUntil([&] { return w.input->isIdle(); }));
    EXPECT_EQ(w.handled.mid(3), QStringList{u"x"_s});
    EXPECT_EQ(w.drained, 2);
}

TEST(SerialInput, ALineClosedMidTextEndsTheTurnQuietly)
{
    SlowLine w;
    w.type(u"a"_s);
    w.type(u"b"_s);
    delete w.line.data();
    processEvents();
    processEvents();
    EXPECT_EQ(w.started, QStringList{u"a"_s});
    EXPECT_EQ(w.drained, 0);
}
