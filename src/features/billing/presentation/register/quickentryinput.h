#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/database/records.h"
#include "features/billing/presentation/register/registerdeps.h"

class QuickEntryFeedback;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SerialInput;

// Quick entry's code-and-quantity entry: an item code (or id, or part of a name) with Enter, then a
// quantity with Enter (empty = 1). It shows the step asked for with the pending item, the entry line
// with its cancel button and the message line; the view's lookup panes show what the code found.
// Enter and Escape act in the entry line; entries typed while a lookup runs are handled in order,
// none is lost.
class QuickEntryInput : public QObject
{
    Q_OBJECT
public:
    enum class Step { waitingForCode, waitingForQty };

    // Makes the entry line on `view`, where Tab reaches it before the lookup panes; `build` makes the
    // rest. `findTyped` is the item a code typed so far names in the catalogue read, if any.
    QuickEntryInput(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                    std::function<std::optional<Item>(const QString &)> findTyped, QWidget *view);
    // Under the lookup panes: the step asked for (the code, then the quantity, with the pending
    // item), the entry line with its cancel button, and the message line.
    void build(QVBoxLayout *column);

    Step step() const { return m_step; }
    QLineEdit *entryField() const { return m_entry; }
    QuickEntryFeedback *feedback() const { return m_feedback; }
    // True while no entry waits to be handled.
    bool isIdle() const;
    // The item the panes show: the pending one, else the one the code typed so far names.
    const std::optional<Item> &shownItem() const { return m_pendingItem ? m_pendingItem : m_previewItem; }
    // The code that found nothing, while "Item not found" stands in the panes.
    const std::optional<QString> &notFound() const { return m_notFound; }

    // A code scanned past the entry line (a scanner's keys never reach it): the next code, after
    // the entries before it. An item waiting for its quantity goes on the bill with the default 1
    // first, so scanning one item after another adds each.
    void takeScan(const QString &code);
    // Forgets what the typed code found or missed.
    void clearCodeLookup();
    // "Try another code": the line emptied, with the keyboard.
    void tryAnotherCode();
    // The bill was emptied: the pending item, the waiting entries and the message go.
    void resetAfterCartClear();
    // Draws the step row and the entry line for the current step.
    void render();

signals:
    // What the entry shows changed; the view draws it, with its panes.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCodeInputChanged(const QString &text);
    void submit();
    QCoro::Task<> handleEntry(QString text);
    QCoro::Task<> handleCode(QString text);
    QCoro::Task<> handleScan(QString code);
    void handleQuantity(const QString &text);
    // Puts `quantity` of the pending item on the bill and asks for the next code; answers whether
    // the bill took it (a checkout running, or the same item a moment ago, refuses it).
    bool addPending(qint64 quantity);
    void cancelEntry();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterCatalogue m_catalogue;
    std::function<std::optional<Item>(const QString &)> m_findTyped;
    QWidget *m_view;
    QLabel *m_codePill = nullptr;
    QLabel *m_qtyPill = nullptr;
    QLabel *m_pendingChip = nullptr;
    QLineEdit *m_entry;
    QPushButton *m_cancel = nullptr;
    QuickEntryFeedback *m_feedback = nullptr;
    SerialInput *m_input = nullptr;

    Step m_step = Step::waitingForCode;
    std::optional<Item> m_pendingItem;
    std::optional<Item> m_previewItem;
    std::optional<QString> m_notFound;
};
