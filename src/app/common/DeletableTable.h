#pragma once

#include <QPointer>
#include <QTableView>

// Told when the user presses Delete, Backspace or forward-delete in a DeletableTable.
class DeleteListener {
public:
    virtual ~DeleteListener() = default;
    virtual void deletePressed() = 0;
};

// A table that hands the delete keys to its listener, and swallows them when it has none.
class DeletableTable : public QTableView {
    Q_OBJECT
public:
    explicit DeletableTable(QWidget* parent = nullptr);

    DeleteListener* deleteListener() const { return m_deleteListener; }
    // The listener is not owned; it must outlive the table or be cleared first.
    void setDeleteListener(DeleteListener* listener) { m_deleteListener = listener; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DeleteListener* m_deleteListener = nullptr;
};
