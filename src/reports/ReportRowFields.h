#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

// Report rows are read by field name (the tables' column bindings and the PDF builder); every
// row declares its fields as gadget properties, and this reads one of them.
namespace ReportRowFields {

template <typename Row>
QVariant read(const Row& row, const QString& field)
{
    const QMetaObject& meta = Row::staticMetaObject;
    const int index = meta.indexOfProperty(field.toLatin1().constData());
    if (index < 0)
        return QVariant();
    return meta.property(index).readOnGadget(&row);
}

template <typename Row>
QStringList names()
{
    const QMetaObject& meta = Row::staticMetaObject;
    QStringList list;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        list << QString::fromLatin1(meta.property(i).name());
    return list;
}

}
