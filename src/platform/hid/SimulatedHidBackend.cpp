/*
 * Keeps a map of simulated readers by path and serves enumeration and opening from it. The map,
 * the test and the open handles share each reader, so what a test does to a reader shows at once
 * through a handle already open.
 */
#include "SimulatedHidBackend.h"

#include "SimulatedReaderDevice.h"

std::shared_ptr<SimulatedReader> SimulatedHidBackend::plug(const QByteArray& path, quint16 vendorId,
                                                           quint16 productId)
{
    auto reader = std::make_shared<SimulatedReader>();
    // A path already in use gets the new reader; handles opened earlier keep the former one.
    m_plugged[path] = Plugged{reader, vendorId, productId};
    return reader;
}

void SimulatedHidBackend::unplug(const QByteArray& path)
{
    auto found = m_plugged.find(path);
    if (found == m_plugged.end())
        return;
    // The reader is told first, because open handles still hold it after the entry is gone and
    // fail by its flag.
    found->second.reader->unplug();
    m_plugged.erase(found);
}

std::shared_ptr<SimulatedReader> SimulatedHidBackend::reader(const QByteArray& path) const
{
    auto found = m_plugged.find(path);
    return found == m_plugged.end() ? nullptr : found->second.reader;
}

QList<HidDeviceInfo> SimulatedHidBackend::enumerate(quint16 vendorId, quint16 productId)
{
    ++m_enumerations;
    QList<HidDeviceInfo> found;
    for (const auto& [path, plugged] : m_plugged) {
        // An id of 0 matches any device, as in hidapi: (0, 0) lists every plugged reader.
        if ((vendorId && plugged.vendorId != vendorId) || (productId && plugged.productId != productId))
            continue;
        HidDeviceInfo info;
        info.path = path;
        info.vendorId = plugged.vendorId;
        info.productId = plugged.productId;
        info.manufacturer = QStringLiteral("Simulated");
        info.product = QStringLiteral("Zento USB Reader");
        found.append(info);
    }
    return found;
}

std::unique_ptr<HidDevice> SimulatedHidBackend::open(const QByteArray& path, QString* error)
{
    // Refused and failed attempts count too.
    ++m_openAttempts;
    // A refusal is looked up before the device, so its reason wins even for a path with nothing
    // plugged in.
    auto refused = m_refused.find(path);
    if (refused != m_refused.end()) {
        if (error)
            *error = refused->second;
        return nullptr;
    }
    auto found = m_plugged.find(path);
    if (found == m_plugged.end()) {
        if (error)
            *error = QStringLiteral("No such device");
        return nullptr;
    }
    return std::make_unique<SimulatedReaderDevice>(found->second.reader, path);
}
