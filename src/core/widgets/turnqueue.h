#pragma once

#include <QObject>
#include <QQueue>
#include <QTimer>

#include <functional>

// Runs steps one an event-loop turn, each in a later turn than the one before, so that the paints
// and input a step causes are handled before the next one runs. A step goes after those queued
// before it, or ahead of them (steps asked for ahead in one turn run in the order they were asked
// for). Steps still waiting when the queue goes (with its owner), is cleared or is closed never run.
// A screen gives its queue itself as parent, so that the router finds it when the screen is taken
// down.
class TurnQueue : public QObject
{
    Q_OBJECT
public:
    explicit TurnQueue(QObject *parent = nullptr);

    void add(std::function<void()> step, bool ahead = false);
    // Drops the steps still waiting.
    void clear();
    // Drops the steps still waiting and takes no new ones: the queue of a page that is going, whose
    // answers still landing in its last passes would otherwise build into what was never made.
    void close();
    // `count` things done `perTurn` at a time, each part a step ahead of the others, while
    // `current` still holds when its turn comes.
    void inParts(qsizetype count, qsizetype perTurn, std::function<void(qsizetype, qsizetype)> part,
                 std::function<bool()> current);

    // Counts the current pass of the event loop as taken by work of its own (a page made in it):
    // no queue runs a step in it.
    static void takeThisTurn();
    // Arms the queue's timer for its next step, when it has one; used by the thread's shared turns.
    void stepInNextTurn();

private:
    void runStep();

    QQueue<std::function<void()>> m_steps;
    // Where the next step asked for ahead of the others goes.
    qsizetype m_ahead = 0;
    bool m_closed = false;
    QTimer m_timer;
};
