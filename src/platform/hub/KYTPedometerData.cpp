/*
 * Stores parameters by name with a validity mark; the typed readers go through the same lookup and
 * accept valid entries only.
 */
#include "KYTPedometerData.h"

QVariant KYTPedometerData::getParameterValueForKey(const QString& key, bool onlyIfValid) const
{
    const auto it = m_parameters.constFind(key);
    if (it == m_parameters.constEnd() || (onlyIfValid && !it->valid))
        return {};
    return it->value;
}

void KYTPedometerData::setParameter(const QString& key, const QVariant& value, bool valid)
{
    m_parameters.insert(key, Parameter{value, valid});
}

qint64 KYTPedometerData::integerParameter(const QString& key) const
{
    const QVariant value = getParameterValueForKey(key, true);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // A missing parameter gives an empty QVariant, whose conversion fails, so it reads as 0; the
    // text "12" reads as 12.
    return ok ? number : 0;
}

bool KYTPedometerData::boolParameter(const QString& key) const
{
    return getParameterValueForKey(key, true).toBool();
}
