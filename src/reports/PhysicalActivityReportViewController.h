#pragma once

#include "PhysActReport.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;
class QTextDocument;

// One student's physical-activity page: the report title, the school logo, the introduction,
// the date range, the student's figures with their daily averages, the class averages when the
// user compares with them, and the three explanations. The same drawing shows on screen (the
// preferences' sample) and goes to the printer, in points with the origin at the top left.
class PhysicalActivityReportViewController : public QWidget {
    Q_OBJECT

public:
    // A bold label followed by a plain text.
    struct Explanation {
        QString label;
        QString text;
    };

    explicit PhysicalActivityReportViewController(QWidget* parent = nullptr);
    ~PhysicalActivityReportViewController() override;

    // Reads whether the class averages are shown ("kDefaultPhysicalActivityReportCompareClassAvg").
    void viewDidLoad();
    bool classAveragesShown() const { return m_compare; }

    static Explanation stepsDescription();
    static Explanation activityTimeDescription();
    static Explanation mvpaDescription();

    PhysActReport report() const { return m_report; }
    void setReport(const PhysActReport& report);
    QImage reportImage() const { return m_reportImage; }
    void setReportImage(const QImage& image);
    QString reportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString& title);
    QString reportDescription() const { return m_reportDescription; }
    void setReportDescription(const QString& description);
    QString datesGathered() const { return m_datesGathered; }
    void setDatesGathered(const QString& dates);
    qint64 classAvgSteps() const { return m_classAvgSteps; }
    void setClassAvgSteps(qint64 value);
    qint64 classAvgActivityTime() const { return m_classAvgActivityTime; }
    void setClassAvgActivityTime(qint64 value);
    qint64 classAvgMvpaTime() const { return m_classAvgMvpaTime; }
    void setClassAvgMvpaTime(qint64 value);

    // The page as rich text, laid out to `width` points.
    QString pageHtml() const;
    // Draws the page into a area of `size` points at the painter's origin.
    void paintPage(QPainter& painter, const QSizeF& size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    PhysActReport m_report;
    QImage m_reportImage;
    QString m_reportTitle;
    QString m_reportDescription;
    QString m_datesGathered;
    qint64 m_classAvgSteps = 0;
    qint64 m_classAvgActivityTime = 0;
    qint64 m_classAvgMvpaTime = 0;
    bool m_compare = true;
};
