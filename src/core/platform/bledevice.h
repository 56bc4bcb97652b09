#pragma once

#include <QString>

// A Bluetooth LE peripheral as the central client knows it: its remote identifier (stable across
// restarts, stored as the saved printer's id) and the name learned while scanning (may be empty).
struct BleDevice
{
    QString remoteId;
    QString platformName;

    bool operator==(const BleDevice &) const = default;
};
