#pragma once

#include "UsbReaderLink.h"

#include <QObject>

// The USB reader manager as start-up drives it.
class ZentoReaderLink final : public QObject, public UsbReaderLink {
    Q_OBJECT
public:
    using QObject::QObject;
    bool startMonitoring() override;
    // The manager holds its observers weakly; this object is the one it holds.
    void addConnectionObserver(std::function<void(const QString& reader, int state)> block) override;
};
