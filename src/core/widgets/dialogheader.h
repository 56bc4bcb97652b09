#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The title row of the register's small dialogs: a bold title over a subtitle, and a close button
// (named by its tooltip) that rejects the dialog.
inline void addDialogHeader(QDialog *dialog, QVBoxLayout *column, const QString &title, const QString &subtitle,
                            const QString &closeObjectName)
{
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *titleLabel = new QLabel(title, dialog);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    titles->addWidget(titleLabel);
    titles->addWidget(new QLabel(subtitle, dialog));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(dialog);
    close->setObjectName(closeObjectName);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
}
