#pragma once

#include <QObject>
#include <QStringList>

class QBoxLayout;
class QButtonGroup;
class QWidget;

// The tabs of the settings page as two rows of buttons kept checked together: a rail for wide
// windows and a chip row for narrow ones. Checking a tab in either chooses it.
class SettingsTabButtons : public QObject
{
    Q_OBJECT
public:
    explicit SettingsTabButtons(QWidget *owner);

    static const QStringList &titles();
    QWidget *rail() const { return m_rail; }
    QWidget *chips() const { return m_chips; }
    // The rail's and the chips' colours and icons in the light or the dark look.
    void setLook(bool dark);
    void check(int index);

signals:
    void chosen(int index);

private:
    // One checkable button per tab, in tab order, named namePrefix + index.
    QButtonGroup *addButtons(QBoxLayout *layout, QWidget *parent, const QString &namePrefix);

    QWidget *m_rail = nullptr;
    QButtonGroup *m_railGroup = nullptr;
    QWidget *m_chips = nullptr;
    QButtonGroup *m_chipGroup = nullptr;
};
