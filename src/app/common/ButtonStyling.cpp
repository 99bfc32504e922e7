#include "ButtonStyling.h"

#include <QAbstractButton>
#include <QPalette>

void turnOffButton(QAbstractButton* button)
{
    if (button)
        button->setCheckable(true), button->setChecked(false);
}

void turnONButton(QAbstractButton* button)
{
    if (button)
        button->setCheckable(true), button->setChecked(true);
}

void stylizeWithTitle(QAbstractButton* button, const QString& title, const QColor& color)
{
    if (!button)
        return;
    button->setText(title);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    // Push buttons centre their titles already; the style sheet keeps it so for tool buttons.
    button->setStyleSheet(QStringLiteral("text-align: center; color: %1;").arg(color.name(QColor::HexArgb)));
}
