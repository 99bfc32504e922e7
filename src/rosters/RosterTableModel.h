#pragma once

#include "RosterNode.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// The student table's rows in content order, one RosterNode per roster entry of the class.
// Names, student number and gender are edited on the student; the pedometer through the
// editor the owner sets, which applies the class's rules.
class RosterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { FirstName = 0, LastName, StudentNumber, Gender, PedometerNumber, Warning, ColumnCount };

    explicit RosterTableModel(QObject* parent = nullptr);

    static QString columnIdentifier(int column);
    static int columnWithIdentifier(const QString& identifier);

    void setContent(const QList<RosterPtr>& rosters);
    const QList<RosterNode::Ptr>& content() const { return m_nodes; }
    RosterPtr rosterAt(int row) const;
    // Removes the node equal to `node` (the same roster entry); false when none is shown.
    bool removeObject(const RosterNode& node);
    void setPedometerEditor(std::function<void(const RosterPtr&, qint64)> editor) { m_pedometerEditor = std::move(editor); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static QString genderText(qint64 gender);

private:
    void watch(const RosterNode::Ptr& node);

    QList<RosterNode::Ptr> m_nodes;
    std::function<void(const RosterPtr&, qint64)> m_pedometerEditor;
};
