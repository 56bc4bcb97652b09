#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The text a view shows for a failed job: the shop's sentence when the job met a damaged,
// read-only or full database or another program's lock (DatabaseFailure::describe), else the
// error's own.
QString viewJobFailureText(const std::exception &error);
// The error's own text, whatever the cause: for a view that shows it as it stands.
QString viewJobErrorText(const std::exception &error);

// How a view awaits one job for one answer. The view's part runs only while the view still lives:
// a view closed while the job ran is never called back, so the view keeps no guard of its own.
// Make the job first, then bind the helper's task to a name and await that (`auto answered =
// answerView(this, std::move(job), …); co_await std::move(answered);`).
//
//   answerView(view, job, onAnswer, onError)              the view shows the job's failure
//   answerView(view, job, onAnswer, onError, readFailure)  … in words of its own, or logs it
//   answerView(view, job, onAnswer)                        the job's failure is not the view's
//
// `onAnswer` takes the job's value, or nothing (a job that answers nothing, or a view that only
// needs to know the job went through). `onError` takes the failure's text, or nothing (a view that
// shows nothing of it); the same callable may serve as both when the view does the same either way.
// The callbacks run outside the job's try, so a fault in the view's own handling is not taken for
// the job's failure. Only a std::exception is the job's failure; anything else thrown passes on.
//
// `readFailure(const std::exception &) -> QString` runs where the failure is caught, whether or not
// the view still lives: it is where a failure is logged, and what it returns is the text `onError`
// is handed (viewJobFailureText unless given). One that returns nothing (a log line only) goes with
// an `onError` that takes nothing.
//
// Not for a coroutine that awaits several jobs with state between them, nor for a dialog or page
// the view opens itself (it answers a choice and does not fail): those keep their own guard.
template <typename T, typename OnAnswer, typename OnError, typename ReadFailure = decltype(&viewJobFailureText)>
QCoro::Task<> answerView(QObject *view, QCoro::Task<T> job, OnAnswer onAnswer, OnError onError,
                         ReadFailure readFailure = &viewJobFailureText)
{
    using Read = std::invoke_result_t<ReadFailure &, const std::exception &>;
    constexpr bool readsNoText = std::is_void_v<Read>;
    // A lambda that returns `a + b` of strings returns a builder of strings already gone.
    static_assert(readsNoText || std::is_same_v<Read, QString>, "a failure reader returns a QString: write -> QString");
    static_assert(!readsNoText || !std::is_invocable_v<OnError &, const QString &>,
                  "a failure read into no text leaves onError no text to take");
    const QPointer<QObject> alive(view);
    // A job that answers nothing still answers that it went through.
    using Answer = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Answer> answer;
    std::optional<QString> failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(job);
            answer.emplace();
        } else {
            answer.emplace(co_await std::move(job));
        }
    } catch (const std::exception &e) {
        if constexpr (readsNoText) {
            readFailure(e);
            failure.emplace();
        } else {
            failure = readFailure(e);
        }
    }
    if (!alive)
        co_return;
    if (failure) {
        if constexpr (std::is_invocable_v<OnError &, const QString &>)
            onError(*failure);
        else
            onError();
    } else if constexpr (std::is_invocable_v<OnAnswer &, Answer> && !std::is_void_v<T>) {
        onAnswer(std::move(*answer));
    } else {
        onAnswer();
    }
}

// For a job that shows its failures itself (or cannot fail): its failure goes on to whoever awaits
// this, as if the view had awaited the job itself, whether or not the view still lives.
template <typename T, typename OnAnswer> QCoro::Task<> answerView(QObject *view, QCoro::Task<T> job, OnAnswer onAnswer)
{
    const QPointer<QObject> alive(view);
    if constexpr (std::is_void_v<T>) {
        co_await std::move(job);
        if (alive)
            onAnswer();
    } else {
        T answer = co_await std::move(job);
        if (!alive)
            co_return;
        if constexpr (std::is_invocable_v<OnAnswer &, T>)
            onAnswer(std::move(answer));
        else
            onAnswer();
    }
}
