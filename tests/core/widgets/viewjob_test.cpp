/*
 * Checks answerView, which runs a QCoro job on behalf of a view object and hands its outcome to
 * callbacks. Each job waits on a gate object's objectNameChanged signal, so a test can destroy the
 * view first and then release the job by naming the gate. The returned task is awaited to the end.
 * The cases cover an answer callback, an error callback, a reader that turns an exception into
 * text (or only counts it), and the form with no error callback, where failures pass on to whoever
 * awaits.
 */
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
    // The job stays suspended until the gate's name changes, so nothing can be called back before
    // setObjectName, which is what the check right after answerView relies on.
    co_await qCoro(gate, &QObject::objectNameChanged);
    if (fails)
        throw std::runtime_error("disk full");
    co_return 42;
}

// The same, for a job that answers nothing.
QCoro::Task<> goThroughWhenOpened(QObject *gate, bool fails)
{
    co_await qCoro(gate, &QObject::objectNameChanged);
    if (fails)
        throw std::runtime_error("disk full");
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
    // When the view goes first, both optionals stay empty even for a failure. Since await below is
    // not wrapped in a try, a failure must also not escape once an error callback is given.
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
        // Renaming emits objectNameChanged, which resumes answerWhenOpened; the job then returns
        // 42 or throws "disk full".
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
    // This coroutine lambda finishes at once, and answered is checked right after answerView
    // without awaiting run, so an already finished job is answered before answerView returns.
    auto job = []() -> QCoro::Task<> { co_return; }();
    auto run = answerView(
        &view, std::move(job), [&answered] { ++answered; }, [](const QString &) { FAIL(); });
    EXPECT_EQ(answered, 1);
}

TEST(ViewJob, AFailureReadInTheViewsOwnWordsIsReadWhereCaughtAndShownOnlyWhileTheViewLives)
{
    struct Case
    {
        const char *name;
        bool fails;
        bool viewGoes;
        // How many times the reader runs: once per failure, including one that comes after the
        // view is gone, because the reading happens where the failure is caught.
        int reads;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"an answer", false, false, 0, std::nullopt},
        {"a failure", true, false, 1, u"KOT failed: disk full"_s},
        // A log line of the failure is written all the same.
        {"the view gone before the failure", true, true, 1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject gate;
        auto view = std::make_unique<QObject>();
        int reads = 0;
        std::optional<QString> error;
        auto job = answerWhenOpened(&gate, c.fails);
        auto answered = answerView(
            view.get(), std::move(job), [] {}, [&error](const QString &text) { error = text; },
            [&reads](const std::exception &e) -> QString {
                ++reads;
                return u"KOT failed: "_s + QString::fromUtf8(e.what());
            });
        if (c.viewGoes)
            view.reset();
        gate.setObjectName(u"open"_s);
        await(std::move(answered));
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ViewJob, AViewThatDoesTheSameEitherWayGivesOneCallbackForBoth)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failure" : "an answer");
        QObject gate;
        QObject view;
        int settled = 0;
        int logged = 0;
        const auto settle = [&settled] { ++settled; };
        auto job = goThroughWhenOpened(&gate, fails);
        auto answered =
            answerView(&view, std::move(job), settle, settle, [&logged](const std::exception &) { ++logged; });
        gate.setObjectName(u"open"_s);
        await(std::move(answered));
        EXPECT_EQ(settled, 1);
        EXPECT_EQ(logged, fails ? 1 : 0);
    }
}

TEST(ViewJob, AJobThatShowsItsOwnFailuresPassesThemOnAndAnswersOnlyALivingView)
{
    struct Case
    {
        const char *name;
        bool fails;
        bool viewGoes;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"an answer", false, false, 42},
        {"the view gone before the answer", false, true, std::nullopt},
        {"a failure", true, false, std::nullopt},
        {"the view gone before the failure", true, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject gate;
        auto view = std::make_unique<QObject>();
        std::optional<int> answer;
        auto job = answerWhenOpened(&gate, c.fails);
        // With no error callback, a failure is rethrown out of await (EXPECT_THROW below) whether
        // or not the view lives, and the answer reaches only a living view.
        auto answered = answerView(view.get(), std::move(job), [&answer](int value) { answer = value; });
        if (c.viewGoes)
            view.reset();
        gate.setObjectName(u"open"_s);
        if (c.fails)
            EXPECT_THROW(await(std::move(answered)), std::runtime_error);
        else
            await(std::move(answered));
        EXPECT_EQ(answer, c.answer);
    }
}
