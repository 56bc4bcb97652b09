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

// The text a view shows for a failed job: the error's own, or "The database is damaged." when the
// job met (or was refused for) a damaged database file.
QString viewJobFailureText(const std::exception &error);

// Awaits a job a view started and hands the view its answer (`onAnswer`, with the job's value when it
// takes one) or the text of the job's failure (`onError`, see viewJobFailureText), each only while the
// view still lives: a view closed while the job ran is never called back. The callbacks run outside
// the job's try, so a fault in the view's own handling is not shown as the job's failure.
template <typename T, typename OnAnswer, typename OnError>
QCoro::Task<> answerView(QObject *view, QCoro::Task<T> job, OnAnswer onAnswer, OnError onError)
{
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
        failure = viewJobFailureText(e);
    }
    if (!alive)
        co_return;
    if (failure)
        onError(*failure);
    else if constexpr (std::is_invocable_v<OnAnswer, Answer> && !std::is_void_v<T>)
        onAnswer(std::move(*answer));
    else
        onAnswer();
}
