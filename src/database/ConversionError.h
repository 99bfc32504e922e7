#pragma once

#include <QString>

#include <stdexcept>

// Ends a conversion step: the step rolls its work back, logs the reason and reports failure.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& reason)
        : std::runtime_error(reason.toStdString())
    {
    }
    QString reason() const { return QString::fromStdString(what()); }
};
