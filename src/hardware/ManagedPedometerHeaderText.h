#pragma once

#include <QString>

// The header of the "Pedometer Setup" tab: what it is for, and for each kind of pedometer
// whether its hardware is there and what to do with it. Rich text for a QLabel.
class ManagedPedometerHeaderText {
public:
    // Asks the hub manager and the USB reader manager.
    static QString headerText();
    static QString headerText(qint64 connectedPairedHubs, qint64 attachedReaders);
    // The same words without mark-up, for the log and for tests.
    static QString plainHeaderText(qint64 connectedPairedHubs, qint64 attachedReaders);
};
