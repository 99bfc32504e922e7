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
    ReportRows(QList<Row> rows) : m_source(std::make_shared<Source<Row>>(std::move(rows), QList<int>()))
    {
    }
    // The rows in the given order (positions in `rows`). The list is shared, not copied, so a
    // print of a page's rows holds each row once, with the page.
    template <typename Row>
    ReportRows(QList<Row> rows, QList<int> order)
        : m_source(std::make_shared<Source<Row>>(std::move(rows), std::move(order)))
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
        Source(QList<Row> list, QList<int> arranged) : rows(std::move(list)), order(std::move(arranged)) {}
        qsizetype size() const override { return order.isEmpty() ? rows.size() : order.size(); }
        QVariant value(qsizetype row, const QString& field) const override
        {
            return rows.at(order.isEmpty() ? row : order.at(row)).value(field);
        }
        QList<Row> rows;
        QList<int> order;
    };
    std::shared_ptr<const AnySource> m_source;
};
