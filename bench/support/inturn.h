#pragma once

#include <QString>
#include <QStringList>

// Ours and bare of the same work in turn, which of the two goes first alternating from one call to
// the next, so that a busy moment of the machine, or what one side leaves warm in the caches,
// falls on both alike. One object per benchmark: the alternation runs on across its passes.
class InTurn
{
public:
    template <class Ours, class Bare> void operator()(Ours &&ours, Bare &&bare)
    {
        if (m_oursFirst) {
            ours();
            bare();
        } else {
            bare();
            ours();
        }
        m_oursFirst = !m_oursFirst;
    }

private:
    bool m_oursFirst = true;
};

// A word typed and then erased key by key: the field's text after each key.
inline QStringList typedAndErased(const QString &word)
{
    QStringList texts;
    for (qsizetype i = 1; i <= word.size(); ++i)
        texts << word.left(i);
    for (qsizetype i = word.size() - 1; i >= 0; --i)
        texts << word.left(i);
    return texts;
}
