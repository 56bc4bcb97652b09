#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

#include "features/settings/presentation/settingsdeps.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;

// Draws one payment method row: its name and a red delete button at the right, which a click or the
// Delete key on the row asks to remove.
class PaymentMethodDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    static QRect deleteRect(const QRect &row);

signals:
    void deleteRequested(const QString &name);
};

// The list of payment method names that checkout offers: add one by name, remove any but Cash.
class PaymentSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentSettingsScreen(PaymentSettingsDeps deps, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addMethod();
    void removeMethod(const QString &name);
    void render();

    PaymentSettingsDeps m_deps;
    QLineEdit *m_newMethod = nullptr;
    QPushButton *m_add = nullptr;
    QStackedWidget *m_states = nullptr;
    QLabel *m_error = nullptr;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
};
