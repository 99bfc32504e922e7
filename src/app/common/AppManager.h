/*
 * Keeps a set of colours and two switches that callers read and overwrite through plain accessors.
 */
#pragma once

#include <QColor>

// The interface colours and the two feature flags, one instance for the run.
class AppManager {
public:
    AppManager();
    // Gives the instance passed to setShared while one is installed, so a reference kept across
    // setShared may no longer be the current one.
    static AppManager& shared();

    QColor colorQuenzoLabel() const { return m_colorQuenzoLabel; }
    // The setters replace the value and notify nobody; code that copied a colour earlier keeps the
    // old one.
    void setColorQuenzoLabel(const QColor& c) { m_colorQuenzoLabel = c; }
    QColor colorQuenzoRed() const { return m_colorQuenzoRed; }
    void setColorQuenzoRed(const QColor& c) { m_colorQuenzoRed = c; }
    QColor colorQuenzoBlue() const { return m_colorQuenzoBlue; }
    void setColorQuenzoBlue(const QColor& c) { m_colorQuenzoBlue = c; }
    QColor colorQuenzoGreen() const { return m_colorQuenzoGreen; }
    void setColorQuenzoGreen(const QColor& c) { m_colorQuenzoGreen = c; }
    QColor colorQuenzoReflexBlue() const { return m_colorQuenzoReflexBlue; }
    void setColorQuenzoReflexBlue(const QColor& c) { m_colorQuenzoReflexBlue = c; }

    bool betaBuild() const { return m_betaBuild; }
    void setBetaBuild(bool on) { m_betaBuild = on; }
    bool allowsClearingOfData() const { return m_allowsClearingOfData; }
    void setAllowsClearingOfData(bool on) { m_allowsClearingOfData = on; }

    // Tests install their own; nullptr returns to the program's.
    static void setShared(AppManager* manager);

private:
    QColor m_colorQuenzoLabel;
    QColor m_colorQuenzoRed;
    QColor m_colorQuenzoBlue;
    QColor m_colorQuenzoGreen;
    QColor m_colorQuenzoReflexBlue;
    // Both flags start off, and nothing in this class turns them on by itself.
    bool m_betaBuild = false;
    bool m_allowsClearingOfData = false;
};
