#include "features/billing/presentation/customers/billingcustomerbar.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/widgets/elidingbutton.h"
#include "features/billing/presentation/viewvisibility.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

BillingCustomerBar::BillingCustomerBar(BillingCustomerBarDeps deps, bool compact, bool fillWidth, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_compact(compact), m_fillWidth(fillWidth)
{
    setObjectName(u"billingCustomerBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *chip = new ElidingButton<QPushButton>(this);
    chip->setKeptEnd(u" ▾"_s);
    m_chip = chip;
    m_chip->setObjectName(u"customerBarChip"_s);
    m_chip->setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_chip, &QPushButton::clicked, this, [this] { m_deps.pickCustomer(this); });
    m_detach = new QToolButton(this);
    m_detach->setObjectName(u"customerBarDetach"_s);
    m_detach->setText(u"✕"_s);
    m_detach->setToolTip(u"Remove contact"_s);
    m_detach->setAccessibleName(u"Remove contact"_s);
    connect(m_detach, &QToolButton::clicked, this, [this] { m_deps.selectedCustomer->setState(std::nullopt); });
    row->addWidget(m_chip, 1);
    row->addWidget(m_detach);
    if (!fillWidth)
        setMaximumWidth(compact ? 160 : 220);
    connect(m_deps.customerModuleVisible.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_deps.selectedCustomer.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_deps.themeMode.get(), &Notifier::changed, this, [this] { render(); });
    render();
}

void BillingCustomerBar::render()
{
    const bool shown = m_deps.customerModuleVisible->state();
    setViewShown(this, shown);
    if (!shown)
        return;
    const auto customer = m_deps.selectedCustomer->state();
    // The compact chip is at most 160 wide: a smaller text keeps "Select contact" whole in it.
    const QString padding = m_compact ? u"4px 8px; font-size: 15px"_s : u"6px 12px"_s;
    if (customer) {
        // Cut at its end where the bar lacks the room ("Anita D…").
        m_chip->setText(u"👤 "_s + customer->name);
        m_chip->setAccessibleName(u"Contact: "_s + customer->name);
        // The name in the look's accent, on the look's own tint of it: the application's button text
        // is white, which does not read on the tint, and the light look's tint does not show on the
        // dark look's bar.
        const bool dark = m_deps.themeMode->state();
        const QColor ink = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
        m_chip->setStyleSheet(u"QPushButton { border: 1px solid palette(highlight); border-radius: 14px; padding: %1;"
                              u" background: %2; color: %3; text-align: left; }"_s.arg(
                                  padding, AppTheme::primaryTint(dark).name(QColor::HexArgb), ink.name()));
    } else {
        m_chip->setText(u"👤 Select contact ▾"_s);
        m_chip->setAccessibleName(u"Select contact"_s);
        // On a neutral fill in the text colour: the application's filled buttons put white on the
        // accent, which does not read on the dark look's light accent.
        m_chip->setStyleSheet(u"QPushButton { background: palette(base); color: palette(text); border: 1px solid"
                              u" palette(mid); border-radius: 14px; padding: %1; text-align: left; }"_s.arg(padding));
    }
    m_detach->setVisible(customer.has_value());
}
