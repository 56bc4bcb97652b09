#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "features/billing/presentation/register/cataloguerows.h"
#include "features/billing/presentation/register/quickentryinput.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/inventory/domain/catalogueindex.h"

class QuickEntryLookupPanes;
class QLineEdit;
class QListView;
class QVBoxLayout;

// Keyboard entry of the register: an item code (or id, or part of a name) with Enter, then a
// quantity with Enter (empty = 1), beside a searchable list of the catalogue. Enter and Escape act
// in the entry line; entries typed while a lookup runs are handled in order, none is lost.
class QuickEntryView : public QWidget
{
    Q_OBJECT
public:
    using Step = QuickEntryInput::Step;

    explicit QuickEntryView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                            QWidget *parent = nullptr);

    Step step() const { return m_input->step(); }
    QLineEdit *entryField() const { return m_input->entryField(); }
    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    CatalogueRowsModel *model() const { return m_model; }
    bool isLoaded() const { return m_index != nullptr; }
    // True while no entry waits to be handled.
    bool isIdle() const { return m_input->isIdle(); }
    QString feedback() const;
    // A code the wedge scanner typed at the entry line: the next code there.
    void takeScan(const QString &code) { m_input->takeScan(code); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CatalogueRowDelegate *buildLookup(QVBoxLayout *column);
    QCoro::Task<> loadItems();
    void addItemFromList(int row);
    void applySearch();
    void render();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterCatalogue m_catalogue;
    QLineEdit *m_search;
    QListView *m_list;
    CatalogueRowsModel *m_model;
    // Made where the entry line stands in the Tab order, after the list and before the panes.
    QuickEntryInput *m_input;
    QuickEntryLookupPanes *m_panel = nullptr;

    std::shared_ptr<const CatalogueIndex> m_index;
    // Why the catalogue could not be read; empty once it is.
    QString m_loadFailure;
    QString m_searchQuery;
    bool m_hadLines = false;
};
