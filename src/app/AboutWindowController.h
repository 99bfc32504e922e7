#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QDialog>
class QLabel;
class QPushButton;
class QTextBrowser;

// The about box: name, version, copyright, credits and licence from the program's resources,
// with the two lines the program adds, the operating system and the paired hub's firmware.
// The controller is made at start-up; its window is built once, on first show, and reused.
class AboutWindowController : public QObject {
    Q_OBJECT
public:
    explicit AboutWindowController(QObject* parent = nullptr);
    ~AboutWindowController() override;

    // What the component offers the menu.
    void setLongCopyrightText(const QString& text);
    void setVisitWebSiteButtonHidden(bool hidden);
    void setAppNameHidden(bool hidden);
    void setHasShadow(bool shadow);
    void showWindow();

    // Rewrites the hub line from the hub manager's paired hubs; also called whenever the
    // reader and hub counts are shown again.
    void updateQuenzoHubTextString();

    // The texts, for tests and for the window alike.
    QString versionTopLabelText() const { return m_versionTopLabelText; }
    QString hubVersionText() const { return m_hubVersionText; }
    QString longCopyrightText() const { return m_longCopyrightText; }
    bool isWindowLoaded() const { return m_window != nullptr; }
    QDialog* window() const { return m_window; }

    // "Debian GNU/Linux: 12.0": the os-release name and the system version.
    static QString operatingSystemLine(const QString& osName, const QString& systemVersion);
    // The localized "QUENZO_HUB_VERSION", a space, and the one paired hub's firmware, or the
    // localized "NOT_CONNECTED" for none or for two and more.
    static QString hubLine(const QStringList& pairedFirmwareVersions);
    // NAME from /etc/os-release (or /usr/lib/os-release), "Linux" when neither says.
    static QString osReleaseName(const QString& osReleaseText);
    static QString systemOsReleaseName();
    // The credits and licence texts shipped with the program.
    static QString creditsText();
    static QString licenseText();

private:
    void windowDidLoad();
    void showText(const QString& title, const QString& text);

    QPointer<QDialog> m_window;
    QLabel* m_appNameField = nullptr;
    QLabel* m_versionField = nullptr;
    QLabel* m_copyrightField = nullptr;
    QLabel* m_longCopyrightField = nullptr;
    QLabel* m_versionTopLabelField = nullptr;
    QLabel* m_hubVersionField = nullptr;
    QPushButton* m_visitWebSiteButton = nullptr;
    QString m_versionTopLabelText;
    QString m_hubVersionText;
    QString m_longCopyrightText;
    bool m_visitWebSiteButtonHidden = false;
    bool m_appNameHidden = false;
    bool m_hasShadow = true;
};
