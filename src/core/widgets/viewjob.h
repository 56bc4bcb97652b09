#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Awaits a job a view started and hands the view its answer (`onAnswer`, with the job's value when it
// takes one) or the text of the job's failure (`onError`), each only while the view still lives: a
// view closed while the job ran is never called back. The callbacks run outside the job's try, so a
// fault in the view's own handling is not shown as the job's failure.
template <typename T, typename OnAnswer, typename OnError>
QCoro::Task<> answerView(QObject *view, QCoro::Task<T> job, OnAnswer onAnswer, OnError onError)
{
    const QPointer<QObject> alive(view);
    std::optional<QString> failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(job);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!alive)
            co_return;
        if (failure)
            onError(*failure);
        else
            onAnswer();
    } else {
        std::optional<T> answer;
        try {
            answer.emplace(co_await std::move(job));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!alive)
            co_return;
        if (failure)
            onError(*failure);
        else if constexpr (std::is_invocable_v<OnAnswer, T>)
            onAnswer(std::move(*answer));
        else
            onAnswer();
    }
}
