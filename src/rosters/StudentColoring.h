#pragma once

#include <QObject>

// Whether the class tree colours students by their reading state. The tab switch turns it on
// for the upload tab only; every roster row follows it.
class StudentColoring : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOn() const { return m_on; }
    void setOn(bool on)
    {
        if (m_on == on)
            return;
        m_on = on;
        emit changed(on);
    }

signals:
    void changed(bool on);

private:
    bool m_on = false;
};
