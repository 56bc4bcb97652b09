#pragma once

#include <QPushButton>
#include <QString>

class QCheckBox;
class QLabel;
class QVBoxLayout;
class SettingsSectionCard;

// Small building blocks shared by the settings sections.
namespace PreferencesUi {

// The standard section card filling the body; a blank subtitle line is hidden.
SettingsSectionCard *addCard(QWidget *body, const QString &iconName, const QString &title, const QString &subtitle,
                             bool dark);

// A rounded choice button: filled with the accent colour while checked, outlined in grey otherwise.
QPushButton *choiceButton(const QString &label, const QString &objectName, bool dark);

} // namespace PreferencesUi

// A tappable card with a title, an explanation line and a check mark while selected. It is a
// button, so Tab reaches it and Space or Enter chooses it.
class OptionCard : public QPushButton
{
    Q_OBJECT
public:
    OptionCard(const QString &title, const QString &explanation, const QString &objectName, bool dark,
               QWidget *parent = nullptr);
    void setSelected(bool selected);
    void setTitle(const QString &title);
    bool isSelected() const { return m_selected; }

private:
    QLabel *m_title;
    QLabel *m_check;
    bool m_selected = false;
};
