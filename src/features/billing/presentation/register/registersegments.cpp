/*
 * Two checkable buttons in an exclusive group act as a segmented switch, and a click emits chosen
 * with 0 or 1. render relabels, rechecks and restyles both buttons from the billing mode, the tab
 * it is given, the live bill and the look. The buttons change only when render is called, so it
 * needs calling again whenever any of those change.
 */
#include "features/billing/presentation/register/registersegments.h"

#include <QButtonGroup>
#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>

#include "core/look/apptheme.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/register/registerchromelook.h"

using namespace Qt::Literals::StringLiterals;

RegisterSegments::RegisterSegments(const RegisterOpenBill &bill, const RegisterLook &look, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 0);
    m_first = new QPushButton(this);
    m_first->setObjectName(u"compactSegment0"_s);
    m_second = new QPushButton(this);
    m_second->setObjectName(u"compactSegment1"_s);
    // The group is exclusive, so checking one button unchecks the other.
    auto *group = new QButtonGroup(this);
    for (QPushButton *b : {m_first, m_second}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setIconSize(QSize(18, 18));
        group->addButton(b);
        // A stretch of 1 on each button gives the two equal widths.
        row->addWidget(b, 1);
    }
    // A click only reports the index; render then sets the checked state from the tab it is
    // passed.
    connect(m_first, &QPushButton::clicked, this, [this] { emit chosen(0); });
    connect(m_second, &QPushButton::clicked, this, [this] { emit chosen(1); });
}

QList<QWidget *> RegisterSegments::tabStops() const
{
    return {m_first, m_second};
}

void RegisterSegments::render(BillingMode mode, int tab)
{
    const AppColors c = AppTheme::colors(m_look.themeMode->state());
    const QColor accent = AppTheme::primaryOf(this);
    const BillingState &bill = m_bill.controller()->state();
    const qint64 quantity = bill.totalQuantity();
    QString first;
    QString second;
    QString firstIcon;
    QString secondIcon;
    switch (mode) {
    case BillingMode::dashboard:
        first = u"Products"_s;
        second = u"Cart"_s;
        firstIcon = u"dashboard"_s;
        secondIcon = u"shopping_cart"_s;
        break;
    case BillingMode::quickEntry:
        first = u"Quick entry"_s;
        second = u"Cart"_s;
        firstIcon = u"keyboard"_s;
        secondIcon = u"shopping_cart"_s;
        break;
    case BillingMode::scanner:
        first = u"Scan list"_s;
        second = u"Summary"_s;
        firstIcon = u"barcode_scanner"_s;
        secondIcon = u"receipt_long"_s;
        break;
    }
    // Outside the scanner layout, with 3 items totalling 150 the second reads "Cart (3)" and the
    // first gets " · " and the formatted 150; an empty bill keeps both labels plain.
    if (mode != BillingMode::scanner && quantity >= 1) {
        second += u" ("_s + QString::number(quantity) + u")"_s;
        // What the customer owes stays in sight while items are added on the other segment.
        const CurrencyFormatter formatter = m_look.currencyFormatter->state();
        first += u" · "_s + formatter.format(bill.total(), true);
    }
    m_first->setText(first);
    m_second->setText(second);
    m_first->setAccessibleName(first);
    m_second->setAccessibleName(second);
    m_first->setChecked(tab == 0);
    m_second->setChecked(tab == 1);
    // The border is the accent at 30% opacity, shared by both buttons.
    QColor border = accent;
    border.setAlphaF(0.3);
    // The accent is passed twice, once for each of the two colour arguments.
    styleRegisterChoice(m_first, firstIcon, tab == 0, accent, accent, c, border);
    styleRegisterChoice(m_second, secondIcon, tab == 1, accent, accent, c, border);
}
