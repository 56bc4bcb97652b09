#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/inventory/domain/hsncodes.h"

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

// Lets the user pick an HSN code with its GST rate from the built-in list, searching by code or
// description. Enter or a click on a row picks it; Escape and the close button give nothing.
class HsnSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HsnSearchDialog(QWidget *parent = nullptr);

    // Shows the dialog window-modal and completes with the picked entry, or none.
    static QCoro::Task<std::optional<HsnInfo>> pick(QWidget *parent);

    const std::optional<HsnInfo> &picked() const { return m_picked; }
    const QList<HsnInfo> &filtered() const { return m_filtered; }

private:
    void filter(const QString &text);
    void pickRow(const QModelIndex &index);

    QLineEdit *m_search;
    QListView *m_list;
    QLabel *m_empty;
    QStandardItemModel *m_model;
    QList<HsnInfo> m_filtered;
    std::optional<HsnInfo> m_picked;
};
