#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The rows a PDF report prints, in the order the report page shows them: a list of one of the
// report row classes, read by field name through ReportRow::value.
class ReportRows {
public:
    ReportRows() = default;
    template <typename Row>
    ReportRows(QList<Row> rows) : m_source(std::make_shared<Source<Row>>(std::move(rows)))
    {
    }

    qsizetype size() const { return m_source ? m_source->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    // A null QVariant for a field the row does not have.
    QVariant value(qsizetype row, const QString& field) const
    {
        return m_source ? m_source->value(row, field) : QVariant();
    }

private:
    struct AnySource {
        virtual ~AnySource() = default;
        virtual qsizetype size() const = 0;
        virtual QVariant value(qsizetype row, const QString& field) const = 0;
    };
    template <typename Row>
    struct Source : AnySource {
        explicit Source(QList<Row> list) : rows(std::move(list)) {}
        qsizetype size() const override { return rows.size(); }
        QVariant value(qsizetype row, const QString& field) const override { return rows.at(row).value(field); }
        QList<Row> rows;
    };
    std::shared_ptr<const AnySource> m_source;
};
