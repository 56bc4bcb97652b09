#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/onboarding/appmodule.h"

// One stop of the tour: which control is highlighted, on which page, with which navigation item.
struct SpotlightTourStep
{
    AppModuleGuide guide;
    QString targetId;
    QString route;
    int navIndex = 0;
    std::optional<QString> titleOverride;
    std::optional<QString> bodyOverride;
    bool isWelcome = false;

    QString title() const;
    QString body() const;
};

// The ordered tour: 12 steps with the customer module visible, 11 without.
QList<SpotlightTourStep> buildSpotlightTourSteps(bool customerModuleVisible);
