#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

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

// A holder that starts with a default and then loads its value once (from the preference store).
// whenLoaded lets an operation wait for that first load, so a change never works on the default by
// mistake.
class LoadableNotifier : public Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;
    bool isLoaded() const { return m_loaded; }
    QCoro::Task<> whenLoaded();

signals:
    void loadFinished();

protected:
    void markLoaded()
    {
        m_loaded = true;
        emit loadFinished();
    }

private:
    bool m_loaded = false;
};

class PreferenceLoad;

template <class S>
class LoadedStateNotifier : public LoadableNotifier
{
    friend class PreferenceLoad;

public:
    explicit LoadedStateNotifier(S initial = S{}) : m_state(std::move(initial)) {}
    const S &state() const { return m_state; }
    void setState(S next)
    {
        m_state = std::move(next);
        emit changed();
    }

protected:
    // Marks the holder loaded, then publishes the loaded value.
    void finishLoad(S value)
    {
        m_state = std::move(value);
        markLoaded();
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
