#include <gtest/gtest.h>

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "awaittask.h"
#include "core/widgets/viewjob.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A job that answers (or fails) when the gate's name is set, so the view can go before it does.
QCoro::Task<int> answerWhenOpened(QObject *gate, bool fails)
{
    co_await qCoro(gate, &QObject::objectNameChanged);
    if (fails)
        throw std::runtime_error("disk full");
    co_return 42;
}

} // namespace

TEST(ViewJob, CallsTheViewBackWithTheAnswerOrTheFailureOnlyWhileItLives)
{
    struct Case
    {
        const char *name;
        bool fails;
        bool viewGoes;
        std::optional<int> answer;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"an answer", false, false, 42, std::nullopt},
        {"a failure", true, false, std::nullopt, u"disk full"_s},
        {"the view gone before the answer", false, true, std::nullopt, std::nullopt},
        {"the view gone before the failure", true, true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject gate;
        auto view = std::make_unique<QObject>();
        std::optional<int> answer;
        std::optional<QString> error;
        auto job = answerWhenOpened(&gate, c.fails);
        auto answered = answerView(
            view.get(), std::move(job), [&answer](int value) { answer = value; },
            [&error](const QString &text) { error = text; });
        EXPECT_FALSE(answer || error) << "called back before the job answered";
        if (c.viewGoes)
            view.reset();
        gate.setObjectName(u"open"_s);
        await(std::move(answered));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ViewJob, AJobThatAnswersNothingCallsBackWithoutAValue)
{
    QObject view;
    int answered = 0;
    auto job = []() -> QCoro::Task<> { co_return; }();
    auto run = answerView(
        &view, std::move(job), [&answered] { ++answered; }, [](const QString &) { FAIL(); });
    EXPECT_EQ(answered, 1);
}
