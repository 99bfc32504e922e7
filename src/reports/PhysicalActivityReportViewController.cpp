/*
 * Builds one student's report page as HTML and draws it with a QTextDocument, on screen or through
 * any painter it is given. The setters store values and ask for a repaint; the HTML is made anew
 * from the stored values at each drawing, so nothing cached can go stale. The logo takes a path of
 * its own: the HTML reserves its place and size, and a registered handler paints the picture
 * there. Drawing uses page units of one point, and the widget scales the painter to fit its own
 * size.
 */
#include "PhysicalActivityReportViewController.h"

#include "DisplayValueTransformers.h"
#include "UserDefaults.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QUrl>

namespace {

const QString kCompareKey = QStringLiteral("kDefaultPhysicalActivityReportCompareClassAvg");
// Only a name to fill the src attribute. Nothing is loaded from it, since LogoDrawing paints the
// image it holds.
const QString kLogoUrl = QStringLiteral("varnix-report-logo");
constexpr double kSampleScale = 0.75;
const QSizeF kLetter(612, 792);

// Escaping comes before the line breaks; the other way round the <br> tags would be escaped too
// and show as text. "A<B", a line feed and "C" become "A&lt;B<br>C".
QString escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString explanationHtml(const PhysicalActivityReportViewController::Explanation& explanation, int spaceAbove = 6)
{
    // One arg() call with three texts fills the markers in a single pass, so a "%1" inside a label
    // or text would stay as it is. The pre-wrap style keeps double blanks such as the one in the
    // MVPA text.
    return QStringLiteral("<p style=\"font-size:10px; margin-top:%3px; white-space:pre-wrap\"><b>%1</b>%2</p>")
        .arg(escaped(explanation.label), escaped(explanation.text), QString::number(spaceAbove));
}

// Draws the logo from the page's own image. The text layout would draw it through a pixmap made
// afresh on every page, and a PDF would then hold the picture once per page; drawn from the one
// image that every page of a print shares, the PDF holds it once.
class LogoDrawing : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Copying a QImage shares its pixels, so the member is still the page's own picture and not a
    // duplicate.
    explicit LogoDrawing(const QImage& image) : m_image(image) {}

    // The size comes from the width and height written in the img tag, not from the image's
    // pixels, so the layout reserves just the box that pageHtml() worked out.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        return QSizeF(image.width(), image.height());
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override
    {
        // The image is scaled from its full pixels into the rectangle, so a printer gets the
        // detail that a small box on screen can't show.
        painter->drawImage(rect, m_image);
    }

private:
    QImage m_image;
};

QString number(qint64 value)
{
    return DisplayValueTransformers::numberWithCommas(value);
}

QString time(qint64 seconds)
{
    return DisplayValueTransformers::secondsToTime(double(seconds));
}

}

PhysicalActivityReportViewController::PhysicalActivityReportViewController(QWidget* parent) : QWidget(parent)
{
    viewDidLoad();
}

PhysicalActivityReportViewController::~PhysicalActivityReportViewController() = default;

// Called by the constructor and the one place where the setting is read. A page that already
// exists keeps its old choice until this is called again.
void PhysicalActivityReportViewController::viewDidLoad()
{
    m_compare = UserDefaults::shared().boolValue(kCompareKey);
    update();
}

PhysicalActivityReportViewController::Explanation PhysicalActivityReportViewController::stepsDescription()
{
    return {QStringLiteral("Steps: "),
            QStringLiteral("The number of steps accumulated during the time period listed above.")};
}

PhysicalActivityReportViewController::Explanation PhysicalActivityReportViewController::activityTimeDescription()
{
    return {QStringLiteral("Activity Time: "),
            QStringLiteral("The total number of minutes accumulated regardless of how fast or intense the physical "
                           "activity is.")};
}

PhysicalActivityReportViewController::Explanation PhysicalActivityReportViewController::mvpaDescription()
{
    return {QStringLiteral("MVPA: "),
            QStringLiteral("An acronym for Moderate to Vigorous Physical Activity that is defined by various "
                           "educational agencies as a brisk walk at 3 to 4.5 miles per hour.  Students receive more "
                           "health benefits from MVPA.")};
}

// Schedules a repaint and no more. Several setters in a row therefore cost one drawing, and on a
// page that is never shown, as in a print job, they cost none.
void PhysicalActivityReportViewController::changed()
{
    update();
}

// Leaves the class averages alone: they describe the whole group, not this record, and have to be
// set separately when the group changes.
void PhysicalActivityReportViewController::setReport(const PhysActReport& report)
{
    m_report = report;
    changed();
}

void PhysicalActivityReportViewController::setReportImage(const QImage& image)
{
    m_reportImage = image;
    changed();
}

void PhysicalActivityReportViewController::setReportTitle(const QString& title)
{
    m_reportTitle = title;
    changed();
}

void PhysicalActivityReportViewController::setReportDescription(const QString& description)
{
    m_reportDescription = description;
    changed();
}

void PhysicalActivityReportViewController::setDatesGathered(const QString& dates)
{
    m_datesGathered = dates;
    changed();
}

void PhysicalActivityReportViewController::setClassAvgSteps(qint64 value)
{
    m_classAvgSteps = value;
    changed();
}

void PhysicalActivityReportViewController::setClassAvgActivityTime(qint64 value)
{
    m_classAvgActivityTime = value;
    changed();
}

void PhysicalActivityReportViewController::setClassAvgMvpaTime(qint64 value)
{
    m_classAvgMvpaTime = value;
    changed();
}

QString PhysicalActivityReportViewController::pageHtml() const
{
    // The averages are 0 over no days, whatever the record holds.
    const qint64 days = m_report.days();
    const qint64 avgSteps = days > 0 ? m_report.avgSteps() : 0;
    const qint64 avgActivity = days > 0 ? m_report.avgActTime() : 0;
    const qint64 avgMvpa = days > 0 ? m_report.avgMvpa() : 0;

    // Sizes are in px because Qt takes these as the painter's units, here points; sizes in pt
    // would vary with the resolution of the device.
    QString html = QStringLiteral("<html><body style=\"font-family:'Liberation Sans'; font-size:11px\">");
    html += QStringLiteral("<p align=\"center\" style=\"font-size:22px; font-weight:bold\">%1</p>")
                .arg(escaped(m_reportTitle));
    if (!m_reportImage.isNull()) {
        // At most 120 points tall and 300 wide, in the logo's proportions.
        const QSizeF size = QSizeF(m_reportImage.size()).scaled(QSizeF(300, 120), Qt::KeepAspectRatio);
        // Small logos are enlarged to the box as well. 1200 x 600 pixels become 240 x 120, 600 x
        // 100 become 300 x 50, and 50 x 20 become 300 x 120.
        html += QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                    .arg(kLogoUrl)
                    .arg(qRound(size.width()))
                    .arg(qRound(size.height()));
    }
    // Blanks as typed: two spaces after a full stop stay two.
    html += QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(escaped(m_reportDescription));
    html += QStringLiteral("<p align=\"center\" style=\"font-size:12px\"><b>Dates: </b>%1</p>")
                .arg(escaped(m_datesGathered));
    html += QStringLiteral("<p style=\"font-size:16px; font-weight:bold\">%1</p>").arg(escaped(m_report.studentFullName()));
    html += QStringLiteral("<p><b>Class: </b>%1<br><b>Grade: </b>%2<br><b>Instructor: </b>%3</p>")
                .arg(escaped(m_report.className()), escaped(m_report.gradeName()), escaped(m_report.instructorName()));

    // %1 is the content and %2 an optional attribute, empty for a left-aligned cell. The content
    // goes in as markup, so text from the database would have to pass through escaped() first.
    const QString cell = QStringLiteral("<td style=\"padding:4px 10px\"%2>%1</td>");
    const QString right = QStringLiteral(" align=\"right\"");
    html += QStringLiteral("<table cellspacing=\"0\" style=\"font-size:12px\" width=\"100%\"><tr>");
    html += cell.arg(QString(), QString()) + cell.arg(QStringLiteral("<b>Total</b>"), right)
            + cell.arg(QStringLiteral("<b>Daily Average</b>"), right);
    if (m_compare)
        html += cell.arg(QStringLiteral("<b>Class Average</b>"), right);
    html += QStringLiteral("</tr>");
    // Appends to html directly. The class average is passed in every case and dropped when the
    // comparison is off, so header and rows have three columns or four together.
    const auto row = [&](const QString& label, const QString& total, const QString& average, const QString& classAvg) {
        html += QStringLiteral("<tr>") + cell.arg(QStringLiteral("<b>") + label + QStringLiteral("</b>"), QString())
                + cell.arg(total, right) + cell.arg(average, right);
        if (m_compare)
            html += cell.arg(classAvg, right);
        html += QStringLiteral("</tr>");
    };
    row(QStringLiteral("Steps"), number(m_report.steps()), number(avgSteps), number(m_classAvgSteps));
    row(QStringLiteral("Activity Time"), time(m_report.actTime()), time(avgActivity), time(m_classAvgActivityTime));
    row(QStringLiteral("MVPA"), time(m_report.mvpa()), time(avgMvpa), time(m_classAvgMvpaTime));
    // Days have a total but no averages. The empty cells keep this row as wide as the others, with
    // one more when the class column is shown.
    html += QStringLiteral("<tr>") + cell.arg(QStringLiteral("<b>Days</b>"), QString()) + cell.arg(number(days), right)
            + cell.arg(QString(), QString()) + (m_compare ? cell.arg(QString(), QString()) : QString())
            + QStringLiteral("</tr></table>");

    html += explanationHtml(stepsDescription(), 24) + explanationHtml(activityTimeDescription())
            + explanationHtml(mvpaDescription()) + QStringLiteral("</body></html>");
    return html;
}

void PhysicalActivityReportViewController::paintPage(QPainter& painter, const QSizeF& size) const
{
    // Declared before the document, so destroyed after it: the layout keeps a plain pointer to the
    // handler and doesn't own it.
    LogoDrawing logo(m_reportImage);
    QTextDocument document;
    document.setDocumentMargin(24);
    // Registered before the HTML is set, so that the logo is measured and drawn by this handler
    // from the first layout on.
    document.documentLayout()->registerHandler(QTextFormat::ImageObject, &logo);
    document.setHtml(pageHtml());
    document.setTextWidth(size.width());
    painter.save();
    // Content taller than the area is cut off at its lower edge; it does not flow onto another
    // sheet. The clip replaces the one the painter had, which restore() brings back.
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    QAbstractTextDocumentLayout::PaintContext context;
    // Set explicitly because the default text colour follows the application's palette, and a dark
    // theme would give light text on white paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(QPointF(0, 0), size);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

QSize PhysicalActivityReportViewController::sizeHint() const
{
    // 612 x 792 points at 0.75 give 459 x 594 pixels, a size at which paintEvent() arrives at the
    // same scale of 0.75.
    return (kLetter * kSampleScale).toSize();
}

void PhysicalActivityReportViewController::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The smaller ratio keeps the whole page visible. A widget of 918 x 792 gives 1.5 and 1.0, so
    // the page is drawn at 1.0 from the left edge and the rest stays white. The background is
    // filled before scaling, while rect() still matches the painter's units.
    const double scale = qMin(width() / kLetter.width(), height() / kLetter.height());
    painter.scale(scale, scale);
    paintPage(painter, kLetter);
}

#include "PhysicalActivityReportViewController.moc"
