#pragma once

#include "HubSimulator.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A simulated run read from a small JSON file: hubs that attach and leave, and pedometers
// that appear, transmit and change over time (the README describes the form). Every value is
// checked before use; a file that does not fit gives one message naming the first fault.
class HubScenario {
public:
    struct Hub {
        HubSimulator::HubSetup setup;
        std::optional<double> attachAt = 1.0;
        std::optional<double> detachAt;
        std::optional<double> distressAt; // reports state 254
    };
    // New values for some of a pedometer's fields from a moment on.
    struct Change {
        double at = 0;
        QJsonObject fields; // already checked
        // The pedometer's button is pressed: a pedometer told to stop beaconing sends again.
        bool pressButton = false;
        void apply(HubSimulator::PedometerSetup& setup) const;
    };
    struct Pedometer {
        HubSimulator::PedometerSetup setup;
        double appearAt = 0;
        double interval = 1.0; // seconds between packets; 0 sends none
        std::optional<double> leaveAt;
        std::optional<double> distressAt; // sends the distress broadcast
        QList<Change> changes;
    };

    using Loaded = struct HubScenarioLoaded;
    static Loaded parse(const QByteArray& json);
    static Loaded load(const QString& path);

    QString description;
    QList<Hub> hubs;
    QList<Pedometer> pedometers;
};

// A scenario, or the reason the file could not be used.
struct HubScenarioLoaded {
    std::optional<HubScenario> scenario;
    QString error;
};
