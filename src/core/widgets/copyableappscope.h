#pragma once

#include <QWidget>

class QLabel;

// Makes every text of the wrapped screen copyable: a right click on a text offers "Copy" and
// "Select all". Texts stay click-through so that cards and buttons keep their clicks.
class CopyableAppScope : public QWidget
{
    Q_OBJECT
public:
    explicit CopyableAppScope(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

    // The text a copy at this point (in this widget's coordinates) takes; empty when no text is there.
    QString textAt(const QPoint &pos) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QLabel *labelAt(const QPoint &pos) const;
    QWidget *m_child;
};
