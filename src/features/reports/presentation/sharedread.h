#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

// One read's answer awaited by several cards: the read runs once, and every card that asks gets
// its own copy of the answer, or its failure, once it is in (at once when it already is).
template <class T> class SharedRead
{
public:
    explicit SharedRead(QCoro::Task<T> read) : m_state(std::make_shared<State>()) { drive(m_state, std::move(read)); }

    QCoro::Task<T> get() const { return wait(m_state); }

private:
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiting;
    };

    struct Answer
    {
        State *state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiting.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<> drive(std::shared_ptr<State> state, QCoro::Task<T> read)
    {
        try {
            T value = co_await std::move(read);
            state->value.emplace(std::move(value));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(state->waiting, {});
        for (std::coroutine_handle<> waiter : waiting)
            waiter.resume();
    }

    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        Answer answer{state.get()};
        co_await answer;
        if (state->error)
            std::rethrow_exception(state->error);
        // A copy: the task moves from the lvalue it is given, and the answer is every waiter's.
        co_return T(*state->value);
    }

    std::shared_ptr<State> m_state;
};
