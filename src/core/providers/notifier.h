#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

// Base of every state holder: one signal, emitted after the state was replaced.
class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed();
};

// A holder of one immutable state value, replaced whole.
template <class S>
class StateNotifier : public Notifier
{
public:
    explicit StateNotifier(S initial = S{}) : m_state(std::move(initial)) {}
    const S &state() const { return m_state; }
    void setState(S next)
    {
        m_state = std::move(next);
        emit changed();
    }

private:
    S m_state;
};

// The value of an asynchronous provider: loading, data, or failed with an error text.
template <class T>
struct AsyncValue
{
    enum class Status { Loading, Data, Error };
    Status status = Status::Loading;
    std::optional<T> value;
    QString error;

    static AsyncValue loading() { return {}; }
    static AsyncValue data(T v) { return {Status::Data, std::move(v), {}}; }
    static AsyncValue failure(QString e) { return {Status::Error, std::nullopt, std::move(e)}; }
    bool isLoading() const { return status == Status::Loading; }
    bool hasData() const { return status == Status::Data; }
    bool hasError() const { return status == Status::Error; }
};
