#pragma once

#include "BoundedTextEdit.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class LogoWell;
class PhysicalActivityReportViewController;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

// The Reports pane of the preferences: the physical-activity report's title, introduction and
// school logo, whether the logo is printed and whether pages compare with the class averages,
// and a sample page. Every change is stored in the user defaults as soon as its editing ends.
class ReportsPrefsViewController : public QWidget {
    Q_OBJECT

public:
    explicit ReportsPrefsViewController(QWidget* parent = nullptr);
    ~ReportsPrefsViewController() override;

    // The most characters a stored title and introduction keep.
    static constexpr qsizetype maximumTitleLength = 500;
    static constexpr qsizetype maximumIntroductionLength = 5000;

    // The stored title and introduction, at most the lengths above; null when none is stored.
    static QString physicalActivityReportTitle();
    static QString physicalActivityReportDesc();
    // The stored logo; null when none is stored or it does not decode.
    static QImage physicalActivityReportLogo();
    // The program's own logo, stored when the user has none.
    static QImage defaultLogo();
    // The longest side a stored logo may have, in pixels.
    static constexpr int maximumLogoSide = 600;
    // The largest logo file taken, and the most pixels its picture may have.
    static constexpr qint64 maximumLogoFileBytes = 20 * 1024 * 1024;
    static constexpr qint64 maximumLogoPixels = qint64(16384) * 16384;
    // The picture of an image file, decoded at most maximumLogoSide on its longer side; a null
    // image, with the reason, for a file that is not a regular file, is too large or does not
    // decode.
    static QImage readLogoFile(const QString& path, QString* reason);

    QImage schoolLogoImage() const { return m_schoolLogoImage; }
    // Stores the logo (the default one for a null image) and shows it in the well.
    void setSchoolLogoImage(const QImage& image);
    // Takes the image file as the logo; a file that cannot be used says why and changes nothing.
    bool takeLogoFile(const QString& path);

    QLineEdit* reportsTitleTextField() const { return m_title; }
    QPlainTextEdit* reportsIntroTextView() const { return m_intro; }
    QCheckBox* reportsUseLogoButton() const { return m_useLogo; }
    QCheckBox* compareClassAverageButton() const { return m_compare; }
    LogoWell* reportsLogoImageView() const { return m_well; }
    QString schoolLogoDescription() const;
    // The sample page while its popover is open; else null.
    PhysicalActivityReportViewController* samplePage() const;
    bool isSampleShowing() const;

public slots:
    void viewWillAppear();
    void storeReportTitle();
    void resetReportTitleToDefault();
    void updateReportIntro();
    void resetReportIntroToDefault();
    void resetReportLogoImageToDefault();
    void chooseLogoFile();
    void displaySampleReport(QWidget* sender = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showIntroduction();
    void tellTextCut(const QString& messageKey, qsizetype maximumLength);
    void storeIntroductionIfChanged();

    QLineEdit* m_title = nullptr;
    BoundedTextEdit* m_intro = nullptr;
    LogoWell* m_well = nullptr;
    QLabel* m_logoDescription = nullptr;
    QCheckBox* m_useLogo = nullptr;
    QCheckBox* m_compare = nullptr;
    QImage m_schoolLogoImage;
    QPointer<QFrame> m_dataPopoverView;
    PhysicalActivityReportViewController* m_sample = nullptr;
};
