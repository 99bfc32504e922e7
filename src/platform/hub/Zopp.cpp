/*
 * Builds a hub with its radios and passes its requests to the backend that the shared hardware
 * connector holds at that moment. Each request hands the backend a shared pointer to the hub and
 * does nothing when there is no backend. The start of a control session comes back through
 * reportControlStarted, which tells the delegate.
 */
#include "Zopp.h"

#include "KYTHardwareConnector.h"
#include "ZoppConnectionDelegate.h"
#include "ZoppRadio.h"

ZoppPtr Zopp::create()
{
    ZoppPtr zopp(new Zopp());
    // The radios take a pointer to the hub, so they can be made only once a shared pointer owns
    // it, not in the constructor.
    zopp->m_radios = {std::make_shared<ZoppRadio>(zopp, 0), std::make_shared<ZoppRadio>(zopp, 1)};
    return zopp;
}

QString Zopp::description() const
{
    return QStringLiteral("<Zopp %1 %2>").arg(m_name, m_macAddress);
}

QString Zopp::debugDescription() const
{
    return QStringLiteral("<Zopp name=%1 mac=%2 ip=%3 fw=%4 hw=%5 controlled=%6>")
        .arg(m_name, m_macAddress, m_ipAddress.isEmpty() ? QStringLiteral("none") : m_ipAddress,
             m_firmwareVersion, QString::number(m_hardwareType), QString::number(m_controlled ? 1 : 0));
}

namespace {
KYTHubBackend* backend()
{
    return KYTHardwareConnector::sharedConnector().backend();
}
} // namespace

void Zopp::openControlSession()
{
    if (auto* b = backend())
        b->openControlSession(shared_from_this());
}

void Zopp::endControlSession()
{
    if (auto* b = backend())
        b->endControlSession(shared_from_this());
}

void Zopp::enterBasetationMode()
{
    if (auto* b = backend())
        b->enterBasetationMode(shared_from_this());
}

void Zopp::disableEncryptionWithCompletion(KYTHubBackend::EncryptionCompletion completion)
{
    // Without a backend the completion is dropped uncalled, so a caller must not depend on hearing
    // back.
    if (auto* b = backend())
        b->disableEncryption(shared_from_this(), std::move(completion));
}

void Zopp::updateZoppConfig(int value)
{
    if (auto* b = backend())
        b->updateZoppConfig(shared_from_this(), value);
}

void Zopp::updateFirmwareWithBundle(const KYTFirmwareBundle& bundle,
                                    KYTHubBackend::FirmwareProgress completionHandler)
{
    if (auto* b = backend())
        b->updateFirmware(shared_from_this(), bundle, std::move(completionHandler));
}

void Zopp::removeZoppRadioEventObserver(const void* observer, qint64 event)
{
    Q_UNUSED(observer);
    if (auto* b = backend())
        b->removeZoppRadioEventObserver(shared_from_this(), event);
}

void Zopp::reportControlStarted(const KYTZoppControlConfig& config)
{
    // A hub whose delegate was cleared in between still reports to the one that asked for
    // the session, which then ends it.
    auto d = delegate();
    if (!d)
        d = m_lastDelegate.lock();
    // Both delegate links are weak: if neither object is alive any more, the report is dropped.
    if (d)
        d->didStartCommandControlForZopp(shared_from_this(), config);
}
