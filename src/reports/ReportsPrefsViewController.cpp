/*
 * Keeps the report's title, introduction, logo and two switches in step between the controls of a
 * settings pane and the shared user defaults. Controls are filled from the defaults in the
 * constructor and again at each show; edits travel back when a field loses focus, a box is
 * toggled, a logo is taken or the pane is hidden. New logos pass through setSchoolLogoImage, which
 * bounds their size, stores them as PNG and updates the well. The sample popover is built from
 * what the controls hold at that moment, so it can show text that is not stored yet.
 */
#include "ReportsPrefsViewController.h"

#include "AlertPresenter.h"
#include "BoundedTextEdit.h"
#include "LogoWell.h"
#include "PhysActReport.h"
#include "PhysicalActivityReportViewController.h"
#include "RegularFile.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"

#include <QBuffer>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The strings below name the stored values. Changing one leaves the value already saved under the
// old name unread, so the pane would fall back to its defaults.
const QString kTitleKey = QStringLiteral("activityReportTitle");
const QString kIntroKey = QStringLiteral("activityReportIntro");
const QString kLogoKey = QStringLiteral("activityReportLogo");
const QString kAddLogoKey = QStringLiteral("activityReportAddLogo");
const QString kCompareKey = QStringLiteral("kDefaultPhysicalActivityReportCompareClassAvg");
const QString kDefaultLogo = QStringLiteral(":/images/Varnix_Logo_Stacked_med.png");

void logPreference(const QString& action, const QString& function)
{
    VarnixLogger::common().event(VarnixLogger::EventLogType::ReportPreference, {{QStringLiteral("Action"), action}},
                                 function);
}

// PNG is lossless, so a logo that is stored and loaded again loses nothing. A null image yields an
// empty array, which is why the caller checks for null before storing.
QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The upper bound is exclusive, so 0 to 249 is added: 8000 becomes something from 8000 to 8249.
qint64 withRandomExtra(qint64 value)
{
    return value + QRandomGenerator::global()->bounded(250);
}

}

ReportsPrefsViewController::ReportsPrefsViewController(QWidget* parent) : QWidget(parent)
{
    UserDefaults& defaults = UserDefaults::shared();

    m_title = new QLineEdit(this);
    m_title->setText(defaults.stringValue(kTitleKey));
    // editingFinished comes on Return or when the field loses focus, so the title is not written
    // at each keystroke.
    connect(m_title, &QLineEdit::editingFinished, this, &ReportsPrefsViewController::storeReportTitle);

    m_intro = new BoundedTextEdit(maximumIntroductionLength, this);
    // Tab leaves the field instead of inserting a tab character. A plain text edit has no
    // editingFinished signal, so the event filter installed next watches for the loss of focus and
    // stores the text then.
    m_intro->setTabChangesFocus(true);
    m_intro->installEventFilter(this);
    connect(m_intro, &BoundedTextEdit::textCut, this,
            [this] { tellTextCut(QStringLiteral("PREF_REPORTS_INTRO_CUT_MESSAGE"), maximumIntroductionLength); });

    m_well = new LogoWell(this);
    connect(m_well, &LogoWell::fileDropped, this, &ReportsPrefsViewController::takeLogoFile);
    connect(m_well, &LogoWell::imageDropped, this, &ReportsPrefsViewController::setSchoolLogoImage);
    // A cleared well goes back to the program's own logo.
    connect(m_well, &LogoWell::cleared, this, [this] { setSchoolLogoImage(QImage()); });
    m_logoDescription = new QLabel(this);
    m_logoDescription->setWordWrap(true);

    m_useLogo = new QCheckBox(this);
    m_compare = new QCheckBox(Strings::localized(QStringLiteral("PREF_REPORTS_COMPARE_CLASS_AVG")), this);

    auto* resetTitle = new QPushButton(Strings::localized(QStringLiteral("PREF_REPORTS_DEFAULT_TITLE")), this);
    auto* resetIntro = new QPushButton(Strings::localized(QStringLiteral("PREF_REPORTS_DEFAULT_INTRO")), this);
    auto* chooseLogo = new QPushButton(Strings::localized(QStringLiteral("PREF_REPORTS_CHOOSE_LOGO")), this);
    auto* resetLogo = new QPushButton(Strings::localized(QStringLiteral("PREF_REPORTS_DEFAULT_LOGO")), this);
    auto* sample = new QPushButton(Strings::localized(QStringLiteral("PREF_REPORTS_SAMPLE")), this);
    connect(resetTitle, &QPushButton::clicked, this, &ReportsPrefsViewController::resetReportTitleToDefault);
    connect(resetIntro, &QPushButton::clicked, this, &ReportsPrefsViewController::resetReportIntroToDefault);
    connect(chooseLogo, &QPushButton::clicked, this, &ReportsPrefsViewController::chooseLogoFile);
    connect(resetLogo, &QPushButton::clicked, this, &ReportsPrefsViewController::resetReportLogoImageToDefault);
    // The button is captured so that it can be passed on as the anchor the popover is placed
    // beside.
    connect(sample, &QPushButton::clicked, this, [this, sample] { displaySampleReport(sample); });

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(resetTitle);
    auto* introColumn = new QVBoxLayout;
    introColumn->addWidget(m_intro, 1);
    introColumn->addWidget(resetIntro, 0, Qt::AlignRight);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(m_logoDescription);
    logoButtons->addWidget(chooseLogo);
    logoButtons->addWidget(resetLogo);
    logoButtons->addStretch(1);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(m_well);
    logoRow->addLayout(logoButtons, 1);
    auto* form = new QFormLayout;
    form->addRow(Strings::localized(QStringLiteral("PREF_REPORTS_TITLE_LABEL")), titleRow);
    form->addRow(Strings::localized(QStringLiteral("PREF_REPORTS_INTRO_LABEL")), introColumn);
    form->addRow(Strings::localized(QStringLiteral("PREF_REPORTS_LOGO_LABEL")), logoRow);
    form->addRow(QString(), m_useLogo);
    form->addRow(QString(), m_compare);
    form->addRow(QString(), sample);
    setLayout(form);

    // The stored logo, or the program's own stored in its place.
    const QImage stored = physicalActivityReportLogo();
    // The logo is handled after all widgets exist, because setSchoolLogoImage writes to the well.
    // Stored bytes that no longer decode also give a null image and are replaced here by the
    // default logo.
    if (!stored.isNull()) {
        m_schoolLogoImage = stored;
        m_well->setImage(stored);
    } else {
        setSchoolLogoImage(QImage());
    }
    // The switch is on until the user turns it off. The value is written out, so later reads with
    // boolValue, here and in the sample, find true without needing a fallback of their own.
    if (!defaults.contains(kAddLogoKey))
        defaults.setValue(kAddLogoKey, true);
    m_useLogo->setChecked(defaults.boolValue(kAddLogoKey));
    m_compare->setChecked(defaults.boolValue(kCompareKey));
    // Connected after the boxes have their initial state, so filling them does not write the same
    // values back.
    connect(m_useLogo, &QCheckBox::toggled, this, [](bool on) { UserDefaults::shared().setValue(kAddLogoKey, on); });
    connect(m_compare, &QCheckBox::toggled, this, [](bool on) { UserDefaults::shared().setValue(kCompareKey, on); });
    m_logoDescription->setText(schoolLogoDescription());
    showIntroduction();
}

ReportsPrefsViewController::~ReportsPrefsViewController()
{
    // The popover is created without a parent, so deleting this widget's children would not reach
    // it. Deleting it also deletes the sample page inside it; before the first sample the pointer
    // is null and this does nothing.
    delete m_dataPopoverView.data();
}

// Cutting on reading bounds the result even if a longer value was put under the key by other
// means. Callers in this class test with isEmpty, so a title that was never stored and one that
// was emptied both lead to the default text.
QString ReportsPrefsViewController::physicalActivityReportTitle()
{
    const QVariant value = UserDefaults::shared().value(kTitleKey);
    return value.isValid() ? BoundedTextEdit::cut(value.toString(), maximumTitleLength) : QString();
}

QString ReportsPrefsViewController::physicalActivityReportDesc()
{
    const QVariant value = UserDefaults::shared().value(kIntroKey);
    return value.isValid() ? BoundedTextEdit::cut(value.toString(), maximumIntroductionLength) : QString();
}

QImage ReportsPrefsViewController::physicalActivityReportLogo()
{
    const QByteArray data = UserDefaults::shared().dataValue(kLogoKey);
    if (data.isEmpty())
        return QImage();
    return QImage::fromData(data);
}

// Loaded from the resources built into the program; the image is null if that resource cannot be
// read.
QImage ReportsPrefsViewController::defaultLogo()
{
    return QImage(kDefaultLogo);
}

QString ReportsPrefsViewController::schoolLogoDescription() const
{
    return Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_LOGO_DESC"));
}

// The single way in for a new logo, whether dropped, chosen, reset or cleared. A null image stands
// for "use the default". The member, the well and the stored value are all set from the same
// scaled picture, so they agree.
void ReportsPrefsViewController::setSchoolLogoImage(const QImage& image)
{
    m_schoolLogoImage = image.isNull() ? defaultLogo() : image;
    // The longer side sets the scale and the proportions are kept: 1200 × 900 becomes 600 × 450,
    // while 400 × 300 stays as it is.
    if (std::max(m_schoolLogoImage.width(), m_schoolLogoImage.height()) > maximumLogoSide)
        m_schoolLogoImage =
            m_schoolLogoImage.scaled(maximumLogoSide, maximumLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_well->setImage(m_schoolLogoImage);
    // If even the default logo could not be loaded, the value stored before is left alone instead
    // of being overwritten with empty data.
    if (!m_schoolLogoImage.isNull())
        UserDefaults::shared().setValue(kLogoKey, pngOf(m_schoolLogoImage));
    logPreference(QStringLiteral("Update School Logo"),
                  QStringLiteral("-[ReportsPrefsViewController observeValueForKeyPath:ofObject:change:context:]"));
}

// The checks go from cheap to costly: file kind and byte count, then the pixel count the reader
// reports, and the decoding last. Each path that returns a null image fills in the reason, which
// takeLogoFile shows to the user.
QImage ReportsPrefsViewController::readLogoFile(const QString& path, QString* reason)
{
    const RegularFile::Read file = RegularFile::read(path, maximumLogoFileBytes);
    if (!file.ok()) {
        *reason = file.reason;
        return QImage();
    }
    QBuffer buffer;
    // The data has to be set before the buffer is opened; QBuffer ignores setData while it is
    // open.
    buffer.setData(file.content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    // Both sides are bounded by the same maximum, so a quarter turn cannot push the result over
    // it.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Some formats do not tell their size before decoding. For these the checks below are skipped,
    // and setSchoolLogoImage still scales the result down.
    if (size.isValid()) {
        // Multiplied as 64-bit, since 65536 × 65536 would overflow an int. A picture of exactly
        // 16384 × 16384 pixels passes; 20000 × 15000, or 300 million, is refused.
        if (qint64(size.width()) * size.height() > maximumLogoPixels) {
            *reason = QStringLiteral("its picture is too large (%1 × %2 pixels)")
                          .arg(QLocale(QLocale::English).toString(size.width()),
                               QLocale(QLocale::English).toString(size.height()));
            return QImage();
        }
        if (std::max(size.width(), size.height()) > maximumLogoSide) {
            // Decoded straight to the stored size: a scan decoded whole would pass the reader's
            // allocation limit. A format that cannot decode smaller is decoded whole, and may.
            reader.setScaledSize(size.scaled(maximumLogoSide, maximumLogoSide, Qt::KeepAspectRatio));
            // Without support in the format, the reader decodes the whole picture and scales it
            // afterwards, so the limit must cover the full size at four bytes a pixel. For 5000 ×
            // 4000 that is 80,000,000 bytes, 76 whole megabytes, plus 1 to round up: 77. The
            // stored result would be 600 × 480.
            if (!reader.supportsOption(QImageIOHandler::ScaledSize)) {
                constexpr qint64 kMegabyte = 1024 * 1024;
                const qint64 whole = qint64(size.width()) * size.height() * 4 / kMegabyte + 1;
                // The limit is a static setting shared by all image readers in the program, so the
                // larger of the current and the needed value is taken. The pixel check above keeps
                // the needed value at 1025 or less, well within an int.
                reader.setAllocationLimit(int(std::max<qint64>(QImageReader::allocationLimit(), whole)));
            }
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        *reason = QStringLiteral("it is not an image Varnix can read (%1)").arg(reader.errorString());
    return image;
}

bool ReportsPrefsViewController::takeLogoFile(const QString& path)
{
    QString reason;
    const QImage image = readLogoFile(path, &reason);
    if (image.isNull()) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("PHYSACT_LOGO_NOT_READ_TITLE"));
        // Both values are filled in by one arg call, so a file name that itself contains "%2" is
        // shown as it is and not replaced by the reason.
        alert.informativeText =
            Strings::localized(QStringLiteral("PHYSACT_LOGO_NOT_READ_MESSAGE")).arg(QFileInfo(path).fileName(), reason);
        AlertPresenter::shared().runModal(alert);
        return false;
    }
    setSchoolLogoImage(image);
    return true;
}

void ReportsPrefsViewController::chooseLogoFile()
{
    OpenPanel panel;
    panel.title = Strings::localized(QStringLiteral("PREF_REPORTS_CHOOSE_LOGO"));
    // This list only narrows what the panel offers. Whether a file is usable is decided by
    // readLogoFile, which goes by the content and not the extension.
    panel.allowedFileTypes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                              QStringLiteral("gif"), QStringLiteral("bmp")};
    if (const auto path = AlertPresenter::shared().runOpenPanel(panel))
        takeLogoFile(*path);
}

// Must not store anything by itself, as it runs on each show: it only copies the defaults into the
// controls.
void ReportsPrefsViewController::viewWillAppear()
{
    // The pane is kept from its first showing on, and the stored values may have changed since:
    // every control shows what is stored now.
    const QString title = physicalActivityReportTitle();
    m_title->setText(title.isEmpty() ? Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_TITLE")) : title);
    // hideEvent stores the title only if it is modified, so a default title shown here is not
    // saved just because the pane is closed.
    m_title->setModified(false);
    {
        // With their signals blocked, the boxes do not write back the values just read from the
        // defaults.
        const QSignalBlocker useLogo(m_useLogo), compare(m_compare);
        m_useLogo->setChecked(UserDefaults::shared().boolValue(kAddLogoKey));
        m_compare->setChecked(UserDefaults::shared().boolValue(kCompareKey));
    }
    const QImage stored = physicalActivityReportLogo();
    if (!stored.isNull()) {
        m_schoolLogoImage = stored;
        m_well->setImage(stored);
    }
    showIntroduction();
}

// Fills the field without storing. The default text stands in both when nothing is stored and when
// the stored text is empty, so an emptied introduction shows the default again at the next show.
void ReportsPrefsViewController::showIntroduction()
{
    const QString stored = physicalActivityReportDesc();
    m_intro->setPlainText(stored.isEmpty() ? Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_INTRO")) : stored);
    m_useLogo->setText(QStringLiteral("Add Logo to Physical Activity Reports"));
}

void ReportsPrefsViewController::storeReportTitle()
{
    const bool tooLong = m_title->text().size() > maximumTitleLength;
    if (tooLong)
        m_title->setText(BoundedTextEdit::cut(m_title->text(), maximumTitleLength));
    // The shortened text is already in the field, so when the alert's focus change runs this
    // method again, the length test fails and no second alert appears.
    UserDefaults::shared().setValue(kTitleKey, m_title->text());
    m_title->setModified(false);
    // Told once the text is stored: the alert moves the focus, which stores again.
    if (tooLong)
        tellTextCut(QStringLiteral("PREF_REPORTS_TITLE_CUT_MESSAGE"), maximumTitleLength);
}

// Setting the text from code does not emit editingFinished, so the store is called explicitly.
void ReportsPrefsViewController::resetReportTitleToDefault()
{
    m_title->setText(Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_TITLE")));
    storeReportTitle();
}

// Stores before telling the user, as the title does: when the alert takes the focus,
// storeIntroductionIfChanged finds field and stored text equal and does not come back here.
void ReportsPrefsViewController::updateReportIntro()
{
    const bool tooLong = m_intro->toPlainText().size() > maximumIntroductionLength;
    if (tooLong)
        m_intro->setPlainText(BoundedTextEdit::cut(m_intro->toPlainText(), maximumIntroductionLength));
    UserDefaults::shared().setValue(kIntroKey, m_intro->toPlainText());
    logPreference(QStringLiteral("Update Report Intro"), QStringLiteral("-[ReportsPrefsViewController updateReportIntro:]"));
    if (tooLong)
        tellTextCut(QStringLiteral("PREF_REPORTS_INTRO_CUT_MESSAGE"), maximumIntroductionLength);
}

// The message behind the key takes the limit as its argument, written with English grouping: 5000
// appears as "5,000".
void ReportsPrefsViewController::tellTextCut(const QString& messageKey, qsizetype maximumLength)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = Strings::localized(QStringLiteral("PREF_REPORTS_TEXT_CUT_TITLE"));
    alert.informativeText =
        Strings::localized(messageKey).arg(QLocale(QLocale::English).toString(qint64(maximumLength)));
    AlertPresenter::shared().runModal(alert);
}

// Called on each loss of focus and each hide, so the comparison avoids needless writes and log
// entries. With nothing stored, the default text in the field counts as a difference and gets
// stored.
void ReportsPrefsViewController::storeIntroductionIfChanged()
{
    if (m_intro->toPlainText() != physicalActivityReportDesc())
        updateReportIntro();
}

// Changes only the field. The text reaches the defaults through storeIntroductionIfChanged, when
// the field next loses focus or the pane is hidden.
void ReportsPrefsViewController::resetReportIntroToDefault()
{
    m_intro->setPlainText(Strings::localized(QStringLiteral("PREF_ACTIVITY_REPORT_INTRO")));
}

void ReportsPrefsViewController::resetReportLogoImageToDefault()
{
    setSchoolLogoImage(defaultLogo());
}

// The page object stays alive after the popover closes, so visibility decides here and not the
// pointer.
PhysicalActivityReportViewController* ReportsPrefsViewController::samplePage() const
{
    return isSampleShowing() ? m_sample : nullptr;
}

bool ReportsPrefsViewController::isSampleShowing() const
{
    return m_dataPopoverView && m_dataPopoverView->isVisible();
}

// Works as a toggle: a call while the sample is open closes it. The frame is built once and
// reused, while the page inside is made anew each time.
void ReportsPrefsViewController::displaySampleReport(QWidget* sender)
{
    if (isSampleShowing()) {
        m_dataPopoverView->hide();
        return;
    }
    if (!m_dataPopoverView) {
        // A popup closes when the user clicks elsewhere, as a transient popover does.
        m_dataPopoverView = new QFrame(nullptr, Qt::Popup);
        m_dataPopoverView->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(m_dataPopoverView);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    // Deleting the old page also takes it out of the layout, so pages do not pile up. On the first
    // call the pointer is null and the delete does nothing.
    delete m_sample;
    m_sample = new PhysicalActivityReportViewController(m_dataPopoverView);
    m_dataPopoverView->layout()->addWidget(m_sample);
    // Logo and texts come from the pane, not the defaults, so the sample matches what the user
    // sees. A null image stands for a page without a logo.
    m_sample->setReportImage(UserDefaults::shared().boolValue(kAddLogoKey) ? m_schoolLogoImage : QImage());
    m_sample->setReportTitle(BoundedTextEdit::cut(m_title->text(), maximumTitleLength));
    m_sample->setReportDescription(BoundedTextEdit::cut(m_intro->toPlainText(), maximumIntroductionLength));
    m_sample->setDatesGathered(QStringLiteral("%1 to %2").arg(QStringLiteral("8/13/1982"), QStringLiteral("8/14/1982")));
    const PhysActReport report = PhysActReport::ReportWithDemoData();
    m_sample->setReport(report);
    // The class averages are the demo report's own figures plus a small random amount, so they
    // differ a little from one showing to the next.
    m_sample->setClassAvgSteps(withRandomExtra(report.avgSteps()));
    m_sample->setClassAvgActivityTime(withRandomExtra(report.avgActTime()));
    m_sample->setClassAvgMvpaTime(withRandomExtra(report.avgMvpa()));

    logPreference(QStringLiteral("View Preview"), QStringLiteral("-[ReportsPrefsViewController displaySampleReport:]"));
    m_dataPopoverView->adjustSize();
    // On the sender's right-hand side.
    const QPoint anchor = sender ? sender->mapToGlobal(QPoint(sender->width(), 0)) : mapToGlobal(QPoint(width(), 0));
    m_dataPopoverView->move(anchor);
    m_dataPopoverView->show();
    // A popup is not moved by the window manager, so it is kept on the screen here (its size is
    // final once it is shown): the button sits low in the pane and the page is taller than the
    // room below it.
    QScreen* screen = (sender ? sender : this)->screen();
    QPoint position = anchor;
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = m_dataPopoverView->frameGeometry().size();
        // Example: on a screen area starting at 0 and 1920 wide, a 700 wide popover anchored at
        // 1500 moves to 1220. The left and top edges are applied last, so a popover larger than
        // the screen keeps its top left corner visible. The far edge is left plus width because
        // QRect::right() is one less.
        position.setX(std::max(area.left(), std::min(position.x(), area.left() + area.width() - size.width())));
        position.setY(std::max(area.top(), std::min(position.y(), area.top() + area.height() - size.height())));
    }
    m_dataPopoverView->move(position);
}

void ReportsPrefsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
}

// Has to store before the next show, since viewWillAppear overwrites the fields with the stored
// values and unsaved typing would be lost.
void ReportsPrefsViewController::hideEvent(QHideEvent* event)
{
    // Leaving the pane keeps what was typed.
    storeIntroductionIfChanged();
    if (m_title->isModified())
        storeReportTitle();
    QWidget::hideEvent(event);
}

// The event is only observed: the base class returns false, so the field still handles its own
// loss of focus.
bool ReportsPrefsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_intro && event->type() == QEvent::FocusOut)
        storeIntroductionIfChanged();
    return QWidget::eventFilter(watched, event);
}
