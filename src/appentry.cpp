#include "appentry.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void zembiraAppMain(QWidget *contentArea, BinaryMessenger *messenger)
{
    Q_UNUSED(messenger);
    auto *layout = new QVBoxLayout(contentArea);
    auto *label = new QLabel(QStringLiteral("Zembira"), contentArea);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
