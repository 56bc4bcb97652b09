#include "features/inventory/presentation/dialogparts.h"

#include "core/widgets/apptheme.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

using namespace Qt::Literals::StringLiterals;

namespace DialogParts {

QCoro::Task<> showUntilClosed(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->open();
    auto finished = qCoro(dialog, &QDialog::finished);
    co_await std::move(finished);
    if (guard)
        guard->deleteLater();
}

QToolButton *closeButton(const QString &objectName, QDialog *dialog, QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(objectName);
    close->setText(u"✕"_s);
    close->setToolTip(u"Close"_s);
    close->setAccessibleName(u"Close"_s);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    return close;
}

QLabel *heading(const QString &text, QWidget *parent, double scale)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    if (scale != 1.0)
        f = AppTheme::scaledFont(f, scale);
    label->setFont(f);
    return label;
}

} // namespace DialogParts
