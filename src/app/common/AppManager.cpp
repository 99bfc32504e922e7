/*
 * Supplies the interface colours and the instance that shared() hands out: an installed one if
 * present, otherwise a static one built on first use. The label colour is read from the palette
 * once, at construction.
 */
#include "AppManager.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
AppManager* g_installed = nullptr;

QColor fromBytes(int red, int green, int blue)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
}

QColor systemLabelColor()
{
    // A palette needs a running GUI application; without one, black stands in.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}
} // namespace

AppManager::AppManager()
    : m_colorQuenzoLabel(systemLabelColor())
    , m_colorQuenzoRed(fromBytes(218, 41, 28))
    , m_colorQuenzoBlue(fromBytes(0, 164, 228))
    , m_colorQuenzoGreen(fromBytes(0, 154, 68))
    , m_colorQuenzoReflexBlue(fromBytes(0, 20, 137))
{
}

AppManager& AppManager::shared()
{
    if (g_installed)
        return *g_installed;
    static AppManager manager;
    return manager;
}

void AppManager::setShared(AppManager* manager)
{
    g_installed = manager;
}
