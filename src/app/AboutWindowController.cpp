/*
 * Builds one dialog on the first show, keeps it for later shows and fills it from the program's
 * resources, the system's release file and the paired hubs. The setters store their value first
 * and touch a widget if it exists, so they may be called before or after the build, which applies
 * the stored values itself. The operating system and hub lines are composed by static functions
 * working on plain strings, and the window code feeds them. The labels and buttons belong to the
 * dialog, which the controller deletes.
 */
#include "AboutWindowController.h"

#include "AppInfo.h"
#include "Diagnostics.h"
#include "GatewayManager.h"
#include "Zopp.h"
#include "Strings.h"
#include "MenuController.h"
#include "ReportBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    // A resource that can't be opened gives an empty string, so the viewer comes up blank instead
    // of failing.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

AboutWindowController::AboutWindowController(QObject* parent) : QObject(parent) {}

AboutWindowController::~AboutWindowController()
{
    // The dialog has no parent to free it. The guarded pointer is null if it was not built, and
    // deleting null does nothing.
    delete m_window.data();
}

QString AboutWindowController::operatingSystemLine(const QString& osName, const QString& systemVersion)
{
    // Both values go into one arg call, which substitutes in a single pass, so a %2 inside the
    // name is not replaced by the version.
    return QStringLiteral("%1: %2").arg(osName, systemVersion);
}

QString AboutWindowController::hubLine(const QStringList& pairedFirmwareVersions)
{
    const QString label = Strings::localized(QStringLiteral("QUENZO_HUB_VERSION"));
    // The list's size decides, not its content: one hub with an empty version still counts as
    // connected and leaves the value blank.
    const QString value = pairedFirmwareVersions.size() == 1
                              ? pairedFirmwareVersions.first()
                              : Strings::localized(QStringLiteral("NOT_CONNECTED"));
    return QStringLiteral("%1 %2").arg(label, value);
}

QString AboutWindowController::osReleaseName(const QString& osReleaseText)
{
    for (const QString& raw : osReleaseText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Matching from the start of the line keeps PRETTY_NAME= and similar keys out.
        if (!line.startsWith(QLatin1String("NAME=")))
            continue;
        QString value = line.mid(5).trimmed();
        // Quotes go only as a matching pair: "Debian GNU/Linux" loses both, while a value with
        // just an opening quote keeps it. The size check stops a lone quote from counting as both
        // ends.
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        // An empty name does not end the search, since a later NAME line may still hold one.
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Linux");
}

QString AboutWindowController::systemOsReleaseName()
{
    for (const QString& path : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        QFile file(path);
        // The first file that opens settles the answer, even without a NAME line. At most 65536
        // bytes are read from it.
        if (file.open(QIODevice::ReadOnly))
            return osReleaseName(QString::fromUtf8(file.read(64 * 1024)));
    }
    return QStringLiteral("Linux");
}

QString AboutWindowController::creditsText()
{
    return resourceText(QStringLiteral(":/about/credits.txt"));
}

QString AboutWindowController::licenseText()
{
    return resourceText(QStringLiteral(":/about/license.txt"));
}

void AboutWindowController::setLongCopyrightText(const QString& text)
{
    m_longCopyrightText = text;
    if (m_longCopyrightField)
        m_longCopyrightField->setText(text);
}

void AboutWindowController::setVisitWebSiteButtonHidden(bool hidden)
{
    m_visitWebSiteButtonHidden = hidden;
    if (m_visitWebSiteButton)
        m_visitWebSiteButton->setVisible(!hidden);
}

void AboutWindowController::setAppNameHidden(bool hidden)
{
    m_appNameHidden = hidden;
    if (m_appNameField)
        m_appNameField->setVisible(!hidden);
}

void AboutWindowController::setHasShadow(bool shadow)
{
    m_hasShadow = shadow;
    // The hint is the opposite of the flag. Qt hides a widget when its window flags change, so the
    // build applies this before the dialog is shown.
    if (m_window)
        m_window->setWindowFlag(Qt::NoDropShadowWindowHint, !shadow);
}

void AboutWindowController::showWindow()
{
    // Closing the dialog merely hides it, so a later call skips the build and shows the same one
    // again.
    if (!m_window) {
        auto* window = new QDialog;
        // The about box never keeps the program running once the main window has closed.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(Strings::localized(QStringLiteral("ABOUT_WINDOW_TITLE")));
        auto* layout = new QVBoxLayout(window);
        layout->setSpacing(6);

        m_appNameField = new QLabel(QString::fromUtf8(AppInfo::kBundleName), window);
        QFont nameFont = m_appNameField->font();
        nameFont.setBold(true);
        // Relative to the default font: 10 points become 15.
        nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
        m_appNameField->setFont(nameFont);
        m_versionField = new QLabel(
            Strings::localized(QStringLiteral("ABOUT_VERSION"))
                .arg(Diagnostics::appVersion(), Diagnostics::appBuild()),
            window);
        // The same trademark and copyright line that ends every printed report.
        m_copyrightField = new QLabel(ReportBuilder::footerLine(), window);
        m_versionTopLabelField = new QLabel(window);
        m_hubVersionField = new QLabel(window);
        m_longCopyrightField = new QLabel(m_longCopyrightText, window);
        m_longCopyrightField->setWordWrap(true);
        m_longCopyrightField->setFont(MenuController::aboutWindowFont());
        QPalette dimmed = m_longCopyrightField->palette();
        // Borrows the disabled text colour, so the label looks dimmed but stays enabled and its
        // text can be selected.
        dimmed.setColor(QPalette::WindowText, dimmed.color(QPalette::Disabled, QPalette::WindowText));
        m_longCopyrightField->setPalette(dimmed);
        // The order of this list is the order from top to bottom in the dialog.
        for (QLabel* label : {m_appNameField, m_versionField, m_copyrightField, m_versionTopLabelField,
                              m_hubVersionField, m_longCopyrightField}) {
            label->setAlignment(Qt::AlignHCenter);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(label);
        }

        auto* buttons = new QHBoxLayout;
        auto* credits = new QPushButton(Strings::localized(QStringLiteral("ABOUT_CREDITS")), window);
        auto* license = new QPushButton(Strings::localized(QStringLiteral("ABOUT_LICENSE")), window);
        m_visitWebSiteButton = new QPushButton(Strings::localized(QStringLiteral("ABOUT_VISIT_WEB_SITE")), window);
        buttons->addWidget(credits);
        buttons->addWidget(license);
        buttons->addWidget(m_visitWebSiteButton);
        layout->addLayout(buttons);
        connect(credits, &QPushButton::clicked, this, [this] {
            showText(Strings::localized(QStringLiteral("ABOUT_CREDITS")), creditsText());
        });
        connect(license, &QPushButton::clicked, this, [this] {
            showText(Strings::localized(QStringLiteral("ABOUT_LICENSE")), licenseText());
        });
        window->setMinimumWidth(420);
        // Must be set before the calls below, because setHasShadow skips a null window. Each
        // setter gets its own stored value back, which applies whatever was asked for before the
        // dialog existed. windowDidLoad needs the labels created above.
        m_window = window;
        setVisitWebSiteButtonHidden(m_visitWebSiteButtonHidden);
        setAppNameHidden(m_appNameHidden);
        setHasShadow(m_hasShadow);
        windowDidLoad();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AboutWindowController::windowDidLoad()
{
    m_versionTopLabelText = operatingSystemLine(systemOsReleaseName(), Diagnostics::systemVersion());
    m_versionTopLabelField->setText(m_versionTopLabelText);
    updateQuenzoHubTextString();
}

void AboutWindowController::updateQuenzoHubTextString()
{
    QStringList firmware;
    // Null entries are dropped before the count, so one real hub beside a null still shows its
    // version.
    for (const ZoppPtr& zopp : GatewayManager::sharedManager().pairedZopps())
        if (zopp)
            firmware << zopp->firmwareVersion();
    // Stored even without a window, so hubVersionText works before the first show.
    m_hubVersionText = hubLine(firmware);
    if (m_hubVersionField)
        m_hubVersionField->setText(m_hubVersionText);
}

void AboutWindowController::showText(const QString& title, const QString& text)
{
    // Each click makes a new viewer. It frees itself when closed, or goes with the about dialog
    // that is its parent.
    auto* dialog = new QDialog(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    // Set as plain text, so angle brackets in a licence are shown and not read as markup.
    browser->setPlainText(text);
    layout->addWidget(browser);
    dialog->resize(520, 420);
    dialog->show();
}
