#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

// The three button helpers the report pages and the Class Setup tab use.
void turnOffButton(QAbstractButton* button);
void turnONButton(QAbstractButton* button);
// The title in the given colour, centred.
void stylizeWithTitle(QAbstractButton* button, const QString& title, const QColor& color);
