/*
 * Turns the JSON text of a test scenario into checked hub and pedometer setups, or into one
 * message that names the first fault. Control runs from load to parse, which reads the hubs first
 * because each pedometer's hub names are checked against their ids. One error string is passed by
 * reference through the nested readers, so a fault found deep in the tree stops the whole parse
 * and no partial scenario is returned. Later changes to a pedometer are kept as JSON fields,
 * checked while parsing and read again when Change::apply puts them on a setup.
 */
#include "HubScenario.h"

#include "RegularFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>


namespace {

// Reads checked values out of one JSON object; the first fault is kept as the message.
class Fields {
public:
    // The object is held by reference and the path by value, so the JSON object must outlive this
    // reader. The error string belongs to the caller and is usually shared with readers of
    // enclosing and nested objects.
    Fields(const QJsonObject& object, QString path, QString& error)
        : m_object(object), m_path(std::move(path)), m_error(error)
    {
    }

    // Looks at the shared string, so it also turns false when another reader on the same string
    // has failed, not only this one.
    bool ok() const { return m_error.isEmpty(); }
    bool has(const QString& key) const { return m_object.contains(key); }

    // Reports a misspelled key that would otherwise be ignored without a word: "step" in the first
    // pedometer gives "pedometers[0].step is not a known field". The callers run it before they
    // read values, so an unknown key is reported ahead of a bad value in the same object.
    void onlyKeys(const QStringList& allowed)
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(it.key(), QStringLiteral("is not a known field"));
    }

    // An absent optional key leaves `out` as it was, so the default in the setup struct holds. The
    // other readers here keep to this too. A JSON null counts as present and is refused as not
    // being a text.
    void text(const QString& key, QString& out, bool required = false)
    {
        if (!present(key, required))
            return;
        const auto v = m_object.value(key);
        if (!v.isString())
            return fail(key, QStringLiteral("must be a text"));
        out = v.toString();
    }
    // Three cases are told apart: an absent key keeps the current value, null clears it, and a
    // text sets it. That lets a later change take back a value set earlier.
    void optionalText(const QString& key, std::optional<QString>& out)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (v.isNull())
            out.reset();
        else if (v.isString())
            out = v.toString();
        else
            fail(key, QStringLiteral("must be a text or null"));
    }
    void flag(const QString& key, bool& out)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (!v.isBool())
            return fail(key, QStringLiteral("must be true or false"));
        out = v.toBool();
    }
    // Works as optionalText does, with null as the way to return to "not set".
    void optionalFlag(const QString& key, std::optional<bool>& out)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (v.isNull())
            out.reset();
        else if (v.isBool())
            out = v.toBool();
        else
            fail(key, QStringLiteral("must be true, false or null"));
    }
    // Both ends of the range are allowed, and a value outside it is reported rather than clamped.
    // `out` is written only after every check has passed.
    void number(const QString& key, double& out, double min = -1e12, double max = 1e12)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(key, QStringLiteral("must be a number"));
        const double d = v.toDouble();
        if (d < min || d > max)
            return fail(key, QStringLiteral("must lie between %1 and %2").arg(min).arg(max));
        out = d;
    }
    void optionalNumber(const QString& key, std::optional<double>& out, double min, double max)
    {
        if (!has(key))
            return;
        if (m_object.value(key).isNull()) {
            out.reset();
            return;
        }
        double d = 0;
        // Reads into a local so that a refused value never reaches `out`. Without the test of ok()
        // below, a refused time would leave d at 0 and be stored as a real time of 0.
        number(key, d, min, max);
        if (ok())
            out = d;
    }
    // The caller must give limits that fit Int, since the final cast checks nothing by itself.
    // With limits of 0 and 255, 3.0 is taken as 3, 3.5 is refused as not whole, and 256 is refused
    // as out of range.
    template <typename Int>
    void integer(const QString& key, Int& out, qint64 min, qint64 max, bool required = false)
    {
        if (!present(key, required))
            return;
        const auto v = m_object.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || !std::isfinite(d) || std::floor(d) != d)
            return fail(key, QStringLiteral("must be a whole number"));
        // Must come before the cast below: converting a double such as 1e300 to qint64 is
        // undefined. The limits used in this code are small enough for a double to hold them
        // exactly.
        if (d < double(min) || d > double(max))
            return fail(key, QStringLiteral("must lie between %1 and %2").arg(min).arg(max));
        out = Int(qint64(d));
    }
    // The count limits include both ends, so with a minimum of 0 an empty list is accepted and
    // replaces the default.
    void integers(const QString& key, QList<int>& out, int minCount, int maxCount)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (!v.isArray())
            return fail(key, QStringLiteral("must be a list of whole numbers"));
        const auto array = v.toArray();
        if (array.size() < minCount || array.size() > maxCount)
            return fail(key, QStringLiteral("must hold %1 to %2 values").arg(minCount).arg(maxCount));
        // Collected apart from `out`, so a bad item halfway through leaves the earlier list whole
        // instead of half replaced.
        QList<int> values;
        for (const auto& item : array) {
            const double d = item.toDouble();
            // The limit of 1e9 in either direction keeps the value inside a 32-bit int, which
            // makes the cast below well defined.
            if (!item.isDouble() || std::floor(d) != d || std::abs(d) > 1e9)
                return fail(key, QStringLiteral("must be a list of whole numbers"));
            values << int(d);
        }
        out = values;
    }
    // The number of texts is not limited here, and an empty list counts as a value: it replaces
    // what `out` held.
    void texts(const QString& key, QStringList& out)
    {
        if (!has(key))
            return;
        const auto v = m_object.value(key);
        if (!v.isArray())
            return fail(key, QStringLiteral("must be a list of texts"));
        QStringList values;
        for (const auto& item : v.toArray()) {
            if (!item.isString())
                return fail(key, QStringLiteral("must be a list of texts"));
            values << item.toString();
        }
        out = values;
    }

    // Keeps the first message and drops later ones, so callers may read on after a fault without
    // hiding its cause. For path "hubs[0]" and key "mac" the result reads "hubs[0].mac must not be
    // empty". The three texts are filled in by one arg call, so a "%2" inside a key taken from the
    // file is not replaced in turn.
    void fail(const QString& key, const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1.%2 %3").arg(m_path, key, what);
    }

private:
    // True when there is a value to check. A missing required key is a fault, while a missing
    // optional one just returns false and the caller leaves its output alone.
    bool present(const QString& key, bool required)
    {
        if (has(key))
            return true;
        if (required)
            fail(key, QStringLiteral("is missing"));
        return false;
    }

    const QJsonObject& m_object;
    QString m_path;
    QString& m_error;
};

// The keys allowed both in a pedometer and in each of its changes. The list must match the keys
// readPedometerValues reads: a key added only there would be refused as unknown, and one added
// only here would be accepted and have no effect.
const QStringList kPedometerValueKeys{
    QStringLiteral("userId"), QStringLiteral("userIdValid"), QStringLiteral("rssi"),
    QStringLiteral("rssiValid"), QStringLiteral("packetsPerSecond"), QStringLiteral("busy"),
    QStringLiteral("dataAvailable"), QStringLiteral("hardwareError"), QStringLiteral("getFailure"),
    QStringLiteral("noSteps"), QStringLiteral("receivedData"), QStringLiteral("readTime"),
    QStringLiteral("steps"), QStringLiteral("spm"), QStringLiteral("mvpa"), QStringLiteral("actTime"),
    QStringLiteral("mvpa60"), QStringLiteral("mvpa80"), QStringLiteral("mvpa90"),
    QStringLiteral("mvpa100"), QStringLiteral("mvpa110"), QStringLiteral("mvpa120"),
    QStringLiteral("mvpa130"), QStringLiteral("mvpa140"), QStringLiteral("mvpa150"),
    QStringLiteral("mvpa160"), QStringLiteral("majorVersion"), QStringLiteral("tag"),
    QStringLiteral("recoverAfterRereads"), QStringLiteral("answersReread"),
    QStringLiteral("stopBeaconFails"), QStringLiteral("failsCommands"),
    QStringLiteral("ignoresNumberChange"), QStringLiteral("losesNumberChangeAcknowledgement")};

// Overwrites just the fields the object holds and leaves the rest of `s` alone. This is why the
// same function can fill a new setup and also apply a later change. The checks do not depend on
// the values already in `s`.
void readPedometerValues(Fields& f, HubSimulator::PedometerSetup& s)
{
    constexpr qint64 i32max = std::numeric_limits<qint32>::max();
    constexpr qint64 i32min = std::numeric_limits<qint32>::min();
    f.integer(QStringLiteral("userId"), s.userId, 0, 0xFFFFFFFFll);
    f.flag(QStringLiteral("userIdValid"), s.userIdValid);
    f.integer(QStringLiteral("rssi"), s.rssi, -128, 127);
    f.flag(QStringLiteral("rssiValid"), s.rssiValid);
    f.number(QStringLiteral("packetsPerSecond"), s.packetsPerSecond, 0, 1000);
    f.flag(QStringLiteral("busy"), s.busy);
    f.optionalFlag(QStringLiteral("dataAvailable"), s.dataAvailable);
    f.flag(QStringLiteral("hardwareError"), s.hardwareError);
    f.flag(QStringLiteral("getFailure"), s.getFailure);
    f.flag(QStringLiteral("noSteps"), s.noSteps);
    f.optionalFlag(QStringLiteral("receivedData"), s.receivedData);
    f.optionalText(QStringLiteral("readTime"), s.readTime);
    // Takes the whole signed 32-bit range, negative counts included, unlike the fields around it
    // that start at 0.
    f.integer(QStringLiteral("steps"), s.steps, i32min, i32max);
    f.integer(QStringLiteral("spm"), s.spm, 0, 0xFFFF);
    // The product is 31,622,400, which as seconds spans 366 days. It is the shared upper limit of
    // the mvpa fields and actTime.
    const double day = 86400.0 * 366;
    f.number(QStringLiteral("mvpa"), s.mvpa, 0, day);
    f.number(QStringLiteral("actTime"), s.actTime, 0, day);
    f.number(QStringLiteral("mvpa60"), s.mvpa60, 0, day);
    f.number(QStringLiteral("mvpa80"), s.mvpa80, 0, day);
    f.number(QStringLiteral("mvpa90"), s.mvpa90, 0, day);
    f.number(QStringLiteral("mvpa100"), s.mvpa100, 0, day);
    f.number(QStringLiteral("mvpa110"), s.mvpa110, 0, day);
    f.number(QStringLiteral("mvpa120"), s.mvpa120, 0, day);
    f.number(QStringLiteral("mvpa130"), s.mvpa130, 0, day);
    f.number(QStringLiteral("mvpa140"), s.mvpa140, 0, day);
    f.number(QStringLiteral("mvpa150"), s.mvpa150, 0, day);
    f.number(QStringLiteral("mvpa160"), s.mvpa160, 0, day);
    f.integer(QStringLiteral("majorVersion"), s.majorVersion, 0, 255);
    f.integer(QStringLiteral("tag"), s.tag, 0, 255);
    // -1 is accepted here as well as 0 to 1000, so a signed target is needed.
    f.integer(QStringLiteral("recoverAfterRereads"), s.recoverAfterRereads, -1, 1000);
    f.flag(QStringLiteral("answersReread"), s.answersReread);
    f.flag(QStringLiteral("stopBeaconFails"), s.stopBeaconFails);
    f.flag(QStringLiteral("failsCommands"), s.failsCommands);
    f.flag(QStringLiteral("ignoresNumberChange"), s.ignoresNumberChange);
    f.flag(QStringLiteral("losesNumberChangeAcknowledgement"), s.losesNumberChangeAcknowledgement);
}

// Firmware-update scripts: one "firmwareUpdate" object per hub or pedometer.

template <typename Outcome>
void readOutcome(Fields& f, const QList<std::pair<QString, Outcome>>& names, Outcome& out)
{
    // Without the key the outcome already in the struct stays.
    if (!f.has(QStringLiteral("outcome")))
        return;
    QString text;
    // If the value is not a text, this records that fault and `text` stays empty. No name in the
    // tables is empty, so the code runs on to the fail at the end, where the earlier message wins.
    f.text(QStringLiteral("outcome"), text);
    for (const auto& [name, value] : names)
        if (name == text) {
            out = value;
            return;
        }
    // Lists the accepted names in the order of the table, so a new outcome added there shows up in
    // the message without further work.
    QStringList known;
    for (const auto& entry : names)
        known << entry.first;
    f.fail(QStringLiteral("outcome"), QStringLiteral("must be one of %1").arg(known.join(QStringLiteral(", "))));
}

// Returns nothing: faults go into `error`, which the caller's own reader shares and tests
// afterwards.
void readHubFirmwareUpdate(const QJsonObject& object, const QString& path,
                           HubSimulator::HubSetup::FirmwareUpdate& u, QString& error)
{
    using Outcome = HubSimulator::HubSetup::FirmwareUpdate::Outcome;
    Fields f(object, path, error);
    f.onlyKeys({QStringLiteral("outcome"), QStringLiteral("progressReports"), QStringLiteral("reportInterval"),
                QStringLiteral("failureAfterFinishing"), QStringLiteral("restarts"),
                QStringLiteral("restartGoneAfter"), QStringLiteral("restartBackAfter")});
    readOutcome<Outcome>(f, {{QStringLiteral("success"), Outcome::Success},
                             {QStringLiteral("failure"), Outcome::Failure},
                             {QStringLiteral("silent"), Outcome::Silent},
                             {QStringLiteral("departs"), Outcome::Departs},
                             {QStringLiteral("stopped"), Outcome::Stopped}},
                         u.outcome);
    f.integer(QStringLiteral("progressReports"), u.progressReports, 1, 1000);
    // The lower limit of 0.05 rules out an interval of 0, unlike the plain delays below, which may
    // be 0.
    f.number(QStringLiteral("reportInterval"), u.reportInterval, 0.05, 3600);
    f.optionalNumber(QStringLiteral("failureAfterFinishing"), u.failureAfterFinishing, 0, 3600);
    f.flag(QStringLiteral("restarts"), u.restarts);
    f.number(QStringLiteral("restartGoneAfter"), u.restartGoneAfter, 0, 3600);
    f.number(QStringLiteral("restartBackAfter"), u.restartBackAfter, 0, 3600);
}

// Its outcomes and keys differ from those of a hub's script, so each kind has its own reader. Here
// too the faults are left in `error` for the caller.
void readPedometerFirmwareUpdate(const QJsonObject& object, const QString& path,
                                 HubSimulator::PedometerSetup::FirmwareUpdate& u, QString& error)
{
    using Outcome = HubSimulator::PedometerSetup::FirmwareUpdate::Outcome;
    Fields f(object, path, error);
    f.onlyKeys({QStringLiteral("entersUpdateMode"), QStringLiteral("connectionAfter"), QStringLiteral("outcome"),
                QStringLiteral("progressReports"), QStringLiteral("rssi"),
                QStringLiteral("distressAsFirmwareConnection")});
    f.flag(QStringLiteral("entersUpdateMode"), u.entersUpdateMode);
    f.number(QStringLiteral("connectionAfter"), u.connectionAfter, 0, 3600);
    readOutcome<Outcome>(f, {{QStringLiteral("success"), Outcome::Success},
                             {QStringLiteral("linkFailed"), Outcome::LinkFailed},
                             {QStringLiteral("authenticationFailed"), Outcome::AuthenticationFailed},
                             {QStringLiteral("uploadFailed"), Outcome::UploadFailed},
                             {QStringLiteral("noConfirmation"), Outcome::NoConfirmation},
                             {QStringLiteral("silent"), Outcome::Silent},
                             {QStringLiteral("departs"), Outcome::Departs}},
                         u.outcome);
    f.integer(QStringLiteral("progressReports"), u.progressReports, 1, 1000);
    f.integer(QStringLiteral("rssi"), u.rssi, -128, 127);
    f.flag(QStringLiteral("distressAsFirmwareConnection"), u.distressAsFirmwareConnection);
}

// The "firmwareUpdate" field of `object`, when it has one, read by `read`.
template <typename Update, typename Reader>
void readFirmwareUpdateField(Fields& f, const QJsonObject& object, const QString& path, Update& update,
                             QString& error, Reader read)
{
    const QString key = QStringLiteral("firmwareUpdate");
    // After an earlier fault the nested object is not read at all, as its result would be thrown
    // away.
    if (!f.ok() || !object.contains(key))
        return;
    // An explicit null is refused here; to go without a script's settings the key has to be left
    // out.
    if (!object.value(key).isObject())
        return f.fail(key, QStringLiteral("must be an object"));
    // Extends the path, so a fault inside reads like "hubs[0].firmwareUpdate.restarts must be true
    // or false". `error` must be the string that `f` was made with, or the caller's ok() would
    // miss it. The temporary object lives until the call returns, long enough for the Fields that
    // refers to it.
    read(object.value(key).toObject(), QStringLiteral("%1.%2").arg(path, key), update, error);
}

// Seven days in seconds, 604,800: the latest time any scheduled event of a scenario may have.
constexpr double kLongestRun = 7 * 24 * 3600.0;

// Gives the hub, or nothing with the reason in `error`. Only id and mac are required; every other
// key falls back to the defaults of the setup struct.
std::optional<HubScenario::Hub> readHub(const QJsonValue& value, const QString& path, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("%1 must be an object").arg(path);
        return std::nullopt;
    }
    const auto object = value.toObject();
    Fields f(object, path, error);
    f.onlyKeys({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("vendor"),
                QStringLiteral("firmware"), QStringLiteral("hardwareType"), QStringLiteral("mac"),
                QStringLiteral("ip"), QStringLiteral("connectionStatus"), QStringLiteral("ssid"),
                QStringLiteral("channels"), QStringLiteral("radioFirmwareModes"),
                QStringLiteral("encryptionFails"), QStringLiteral("radioFailures"),
                QStringLiteral("acceptsControl"), QStringLiteral("attachAt"),
                QStringLiteral("detachAt"), QStringLiteral("distressAt"),
                QStringLiteral("firmwareUpdate")});
    HubScenario::Hub hub;
    auto& s = hub.setup;
    f.text(QStringLiteral("id"), s.id, true);
    f.text(QStringLiteral("name"), s.name);
    f.text(QStringLiteral("vendor"), s.vendorName);
    f.text(QStringLiteral("firmware"), s.firmwareVersion);
    f.integer(QStringLiteral("hardwareType"), s.hardwareType, 0, 255);
    f.text(QStringLiteral("mac"), s.macAddress, true);
    // The mac names the hub to the program; firmware, type and ip may be odd on purpose.
    if (f.ok() && s.macAddress.trimmed().isEmpty())
        f.fail(QStringLiteral("mac"), QStringLiteral("must not be empty"));
    f.text(QStringLiteral("ip"), s.ipAddress);
    f.text(QStringLiteral("connectionStatus"), s.connectionStatus);
    f.text(QStringLiteral("ssid"), s.adhocSSID);
    f.integers(QStringLiteral("channels"), s.channels, 0, 8);
    f.integers(QStringLiteral("radioFirmwareModes"), s.radioFirmwareModes, 0, 8);
    f.flag(QStringLiteral("encryptionFails"), s.encryptionFails);
    f.integer(QStringLiteral("radioFailures"), s.radioFailures, 0, 1000);
    f.flag(QStringLiteral("acceptsControl"), s.acceptsControl);
    f.optionalNumber(QStringLiteral("attachAt"), hub.attachAt, 0, kLongestRun);
    f.optionalNumber(QStringLiteral("detachAt"), hub.detachAt, 0, kLongestRun);
    f.optionalNumber(QStringLiteral("distressAt"), hub.distressAt, 0, kLongestRun);
    readFirmwareUpdateField(f, object, path, s.firmwareUpdate, error, readHubFirmwareUpdate);
    // One test at the end is enough, because the readers above tolerate earlier faults and the
    // first message is kept. It also catches faults from the nested firmware script.
    if (!f.ok())
        return std::nullopt;
    return hub;
}

// `hubIds` must already hold every hub of the scenario, as it serves both as the default for
// "hubs" and as the list of names that are allowed.
std::optional<HubScenario::Pedometer> readPedometer(const QJsonValue& value, const QString& path,
                                                    const QStringList& hubIds, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("%1 must be an object").arg(path);
        return std::nullopt;
    }
    const auto object = value.toObject();
    Fields f(object, path, error);
    QStringList allowed = kPedometerValueKeys;
    allowed << QStringLiteral("deviceNumber") << QStringLiteral("frequency") << QStringLiteral("hubs")
            << QStringLiteral("appearAt") << QStringLiteral("interval") << QStringLiteral("leaveAt")
            << QStringLiteral("changes") << QStringLiteral("distressAt") << QStringLiteral("firmwareUpdate");
    f.onlyKeys(allowed);
    HubScenario::Pedometer pedometer;
    auto& s = pedometer.setup;
    f.integer(QStringLiteral("deviceNumber"), s.deviceNumber, 0, 0xFFFFFFFFll, true);
    // Gives the user id its default and so must stand before readPedometerValues, which replaces
    // it when "userId" is given. A pedometer with only deviceNumber 1234 gets user id 1234.
    s.userId = s.deviceNumber;
    f.integer(QStringLiteral("frequency"), s.frequency, 0, 255);
    // A pedometer that names no hubs is heard by every hub of the scenario.
    if (f.has(QStringLiteral("hubs")))
        f.texts(QStringLiteral("hubs"), s.hubs);
    else
        s.hubs = hubIds;
    readPedometerValues(f, s);
    f.number(QStringLiteral("appearAt"), pedometer.appearAt, 0, kLongestRun);
    f.number(QStringLiteral("interval"), pedometer.interval, 0, 3600);
    f.optionalNumber(QStringLiteral("leaveAt"), pedometer.leaveAt, 0, kLongestRun);
    f.optionalNumber(QStringLiteral("distressAt"), pedometer.distressAt, 0, kLongestRun);
    readFirmwareUpdateField(f, object, path, s.firmwareUpdate, error, readPedometerFirmwareUpdate);
    // The range check above lets through everything from 0 to 3600; this closes the gap between 0
    // and 0.05. So 0 and 0.05 pass, and 0.02 is refused.
    if (f.ok() && pedometer.interval > 0 && pedometer.interval < 0.05)
        f.fail(QStringLiteral("interval"), QStringLiteral("must be 0 or at least 0.05"));
    // Runs over the default list as well, where each name is found by definition. An explicit
    // empty list passes and stays empty, as it is not the same as leaving the key out.
    for (const auto& id : s.hubs)
        if (f.ok() && !hubIds.contains(id))
            f.fail(QStringLiteral("hubs"), QStringLiteral("names the unknown hub \"%1\"").arg(id));
    // The changes are read last and only on a setup without faults, so their messages are never
    // lost behind an earlier one.
    if (f.ok() && f.has(QStringLiteral("changes"))) {
        const auto changes = object.value(QStringLiteral("changes"));
        if (!changes.isArray()) {
            f.fail(QStringLiteral("changes"), QStringLiteral("must be a list"));
        } else {
            int i = 0;
            for (const auto& item : changes.toArray()) {
                const QString changePath = QStringLiteral("%1.changes[%2]").arg(path, QString::number(i++));
                if (!item.isObject()) {
                    // Written straight into the shared string, since no reader exists yet for this
                    // item. It cannot hide an earlier message: the loop is entered without a fault
                    // and is left at the first one.
                    error = QStringLiteral("%1 must be an object").arg(changePath);
                    break;
                }
                // A copy that can be altered, because the two keys that are not pedometer values
                // are taken out of it below.
                auto fields = item.toObject();
                Fields c(fields, changePath, error);
                QStringList changeKeys = kPedometerValueKeys;
                changeKeys << QStringLiteral("at") << QStringLiteral("pressButton");
                c.onlyKeys(changeKeys);
                HubScenario::Change change;
                // Asked for separately because number() treats an absent key as fine and would
                // leave the change at its default time.
                if (!fields.contains(QStringLiteral("at")))
                    c.fail(QStringLiteral("at"), QStringLiteral("is missing"));
                c.number(QStringLiteral("at"), change.at, 0, kLongestRun);
                c.flag(QStringLiteral("pressButton"), change.pressButton);
                // A trial run on a copy: it checks the change's values now, while a message can
                // still name their place, and leaves the starting setup untouched. Each change is
                // tried against the start rather than on top of the changes before it, which is
                // enough since the checks ignore current values.
                HubSimulator::PedometerSetup probe = s;
                readPedometerValues(c, probe);
                if (!c.ok())
                    break;
                // Only after the reader `c` is done with the object, which it holds by reference.
                // A change of {"at": 10, "steps": 500} is stored with the time 10 and the fields
                // {"steps": 500}.
                fields.remove(QStringLiteral("at"));
                fields.remove(QStringLiteral("pressButton"));
                change.fields = fields;
                // Changes stay in the order of the file; their times are neither sorted nor
                // compared here.
                pedometer.changes << change;
            }
        }
    }
    if (!error.isEmpty())
        return std::nullopt;
    return pedometer;
}

} // namespace

// Sets only the fields this change names and keeps the rest of the setup as it is at that moment.
// Faults have no one to go to, so the message is dropped; parse has already checked the fields. A
// value that did not pass would be skipped and the others still applied.
void HubScenario::Change::apply(HubSimulator::PedometerSetup& setup) const
{
    QString ignored;
    Fields f(fields, QString(), ignored);
    readPedometerValues(f, setup);
}

// Returns either a scenario with an empty message or no scenario with the reason. The checks go
// from the syntax through the top level to the hubs and then the pedometers, and the first that
// fails ends the parse.
HubScenario::Loaded HubScenario::parse(const QByteArray& json)
{
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not valid JSON (%1 at offset %2)")
                                  .arg(parseError.errorString(), QString::number(parseError.offset))};
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("the top level must be an object")};
    const auto root = document.object();
    QString error;
    Fields top(root, QStringLiteral("scenario"), error);
    top.onlyKeys({QStringLiteral("description"), QStringLiteral("hubs"), QStringLiteral("pedometers")});
    HubScenario scenario;
    top.text(QStringLiteral("description"), scenario.description);
    // A missing "hubs" key ends here too, as an undefined value is no array. An empty list is
    // accepted.
    if (top.ok() && !root.value(QStringLiteral("hubs")).isArray())
        top.fail(QStringLiteral("hubs"), QStringLiteral("must be a list"));
    if (!top.ok())
        return {std::nullopt, error};

    QStringList hubIds; // in the order the file lists them
    // Counts from 0 for the messages: a second hub without a mac is reported as "hubs[1].mac is
    // missing".
    int i = 0;
    for (const auto& value : root.value(QStringLiteral("hubs")).toArray()) {
        const QString path = QStringLiteral("hubs[%1]").arg(i++);
        auto hub = readHub(value, path, error);
        if (!hub)
            return {std::nullopt, error};
        // Pedometers refer to hubs by id, so two hubs with the same id could not be told apart.
        if (hubIds.contains(hub->setup.id))
            return {std::nullopt, QStringLiteral("%1.id \"%2\" is used twice").arg(path, hub->setup.id)};
        hubIds << hub->setup.id;
        scenario.hubs << *hub;
    }
    const auto pedometers = root.value(QStringLiteral("pedometers"));
    // The key may be left out: an undefined value passes this test, and toArray() below then gives
    // an empty array, so the scenario has no pedometers.
    if (!pedometers.isUndefined() && !pedometers.isArray())
        return {std::nullopt, QStringLiteral("scenario.pedometers must be a list")};
    i = 0;
    for (const auto& value : pedometers.toArray()) {
        auto pedometer =
            readPedometer(value, QStringLiteral("pedometers[%1]").arg(i++), hubIds, error);
        if (!pedometer)
            return {std::nullopt, error};
        scenario.pedometers << *pedometer;
    }
    return {scenario, QString()};
}

// Adds only the reading of the file to parse. A file that cannot be read gives its reason in the
// same place as a fault in the text, so callers have one message to show.
HubScenario::Loaded HubScenario::load(const QString& path)
{
    // A scenario is a few lines; anything far larger is not one.
    const RegularFile::Read file = RegularFile::read(path, 4 * 1024 * 1024);
    if (!file.ok())
        return {std::nullopt, file.reason};
    return parse(file.content);
}
