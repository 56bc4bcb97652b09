#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"
#include "features/billing/presentation/register/cataloguerows.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/register/serialinput.h"
#include "features/inventory/domain/catalogueindex.h"

class QuickEntryFeedback;
class QuickEntryLookupPanes;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

// Keyboard entry of the register: an item code (or id, or part of a name) with Enter, then a
// quantity with Enter (empty = 1), beside a searchable list of the catalogue. Enter and Escape act
// in the entry line; entries typed while a lookup runs are handled in order, none is lost.
class QuickEntryView : public QWidget
{
    Q_OBJECT
public:
    enum class Step { waitingForCode, waitingForQty };

    explicit QuickEntryView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                            QWidget *parent = nullptr);

    Step step() const { return m_step; }
    QLineEdit *entryField() const { return m_entry; }
    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    CatalogueRowsModel *model() const { return m_model; }
    bool isLoaded() const { return m_index != nullptr; }
    // True while no entry waits to be handled.
    bool isIdle() const { return m_input->isIdle(); }
    QString feedback() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CatalogueRowDelegate *buildLookup(QVBoxLayout *column);
    void buildEntry(QVBoxLayout *column);
    QCoro::Task<> loadItems();
    void onCodeInputChanged(const QString &text);
    void submit();
    QCoro::Task<> handleEntry(QString text);
    QCoro::Task<> handleCode(QString text);
    void handleQuantity(const QString &text);
    void addItemFromList(int row);
    void cancelEntry();
    void clearCodeLookup();
    void resetAfterCartClear();
    void applySearch();
    void render();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterCatalogue m_catalogue;
    QLineEdit *m_search;
    QListView *m_list;
    CatalogueRowsModel *m_model;
    QuickEntryLookupPanes *m_panel = nullptr;
    QLabel *m_codePill;
    QLabel *m_qtyPill;
    QLabel *m_pendingChip;
    QLineEdit *m_entry;
    QPushButton *m_cancel;
    QuickEntryFeedback *m_feedback;

    std::shared_ptr<const CatalogueIndex> m_index;
    // Why the catalogue could not be read; empty once it is.
    QString m_loadFailure;
    Step m_step = Step::waitingForCode;
    std::optional<Item> m_pendingItem;
    std::optional<Item> m_previewItem;
    std::optional<QString> m_notFound;
    QString m_searchQuery;
    SerialInput *m_input = nullptr;
    bool m_hadLines = false;
};
