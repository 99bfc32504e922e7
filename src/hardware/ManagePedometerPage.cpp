/*
 * Builds the set-up tab's widgets and keeps them in step with the controller. The displayChanged
 * signal leads to refresh, which copies the whole state into the widgets, while clicks and typed
 * text go the other way through two connections. Apart from what the number field lets the user
 * type, decisions are left to the controller. The box takes its font from displayFontFamily, and
 * fitBoxFont adapts the size at each resize.
 */
#include "ManagePedometerPage.h"

#include "ManagePedometerView.h"
#include "Pedometer.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kPreferredFamily = QStringLiteral("Open 24 Display St");
const QString kBundledFont = QStringLiteral(":/fonts/DSEG14Classic-Regular.ttf");

// The widest texts the box has to hold.
const QStringList kWidestTexts{QStringLiteral("Not Ready"), QStringLiteral("888888")};
}

// Looks for the font once and keeps the answer for the life of the program. The font database
// needs a QGuiApplication, so one must exist before the first call. An empty result means that
// neither font could be had, and the box then keeps the widget's own family.
QString ManagePedometerPage::displayFontFamily()
{
    static const QString family = [] {
        if (QFontDatabase::families().contains(kPreferredFamily))
            return kPreferredFamily;
        const int id = QFontDatabase::addApplicationFont(kBundledFont);
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return loaded.isEmpty() ? QString() : loaded.first();
    }();
    return family;
}

ManagePedometerPage::ManagePedometerPage(ManagePedometerView& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::RichText);
    m_header->setWordWrap(true);
    layout->addWidget(m_header);

    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("pedometerTextField"));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setFrameShape(QFrame::Box);
    m_box->setMinimumHeight(140);
    QFont boxFont = font();
    const QString family = displayFontFamily();
    if (!family.isEmpty())
        boxFont.setFamily(family);
    boxFont.setPointSize(displayPointSize);
    m_box->setFont(boxFont);
    layout->addWidget(m_box, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    QFont statusFont = font();
    statusFont.setPointSize(statusFont.pointSize() + 4);
    m_status->setFont(statusFont);
    layout->addWidget(m_status);

    m_idUpdate = new QLabel(this);
    m_idUpdate->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_idUpdate);

    auto* row = new QHBoxLayout;
    m_checkbox = new QCheckBox(this);
    m_checkbox->setObjectName(QStringLiteral("assignIdCheckbox"));
    row->addWidget(m_checkbox);
    row->addStretch(1);
    auto* nextLabel = new QLabel(tr("Next Number:"), this);
    row->addWidget(nextLabel);
    m_next = new QLineEdit(this);
    m_next->setObjectName(QStringLiteral("nextPedNumTextBox"));
    // Digits only and no more of them than the largest number has; the range itself is checked
    // by the controller, which says what is wrong.
    m_next->setValidator(new QIntValidator(1, int(Pedometer::maximumPedometerNumber), m_next));
    m_next->setMaximumWidth(120);
    nextLabel->setBuddy(m_next);
    row->addWidget(m_next);
    layout->addLayout(row);

    // clicked and textEdited answer to user input, not to setChecked or setText. So refresh can
    // write to both widgets without calling the controller again and starting a loop.
    connect(m_checkbox, &QCheckBox::clicked, this, [this](bool checked) { m_controller.assignNextCheckAction(checked); });
    connect(m_next, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.controlTextDidChange(text); });
    connect(&m_controller, &ManagePedometerView::displayChanged, this, &ManagePedometerPage::refresh);
    refresh();
}

void ManagePedometerPage::refresh()
{
    m_header->setText(m_controller.headerText());
    m_box->setText(m_controller.pedometerBoxText());
    m_status->setText(m_controller.status());
    m_idUpdate->setText(m_controller.idUpdateText());
    m_idUpdate->setVisible(m_controller.isIdUpdateVisible());
    m_checkbox->setText(m_controller.checkboxTitle().isEmpty() ? QStringLiteral("Write New Number")
                                                                : m_controller.checkboxTitle());
    m_checkbox->setChecked(m_controller.isAssignIdChecked());
    // Writing the text moves the cursor to its end, so a text that already matches is left alone;
    // otherwise an edit in the middle of a number would lose its place.
    if (m_next->text() != m_controller.nextPedometerText())
        m_next->setText(m_controller.nextPedometerText());
}

void ManagePedometerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitBoxFont();
}

void ManagePedometerPage::fitBoxFont()
{
    // 88 points unless the box is too narrow for its widest text.
    QFont f = m_box->font();
    const int room = m_box->contentsRect().width() - 16;
    int size = displayPointSize;
    // Starts from the full size at each resize, so the text grows again when the box does. It
    // tries 88, 84, 80 and so on; the last size tried is 16, which stays even if the texts are
    // still too wide.
    for (; size > 12; size -= 4) {
        f.setPointSize(size);
        const QFontMetrics metrics(f);
        bool fits = true;
        for (const QString& text : kWidestTexts)
            fits = fits && metrics.horizontalAdvance(text) <= room;
        if (fits)
            break;
    }
    // Skipped when the size is unchanged, as setting a font can make the layout work again.
    if (f.pointSize() != m_box->font().pointSize())
        m_box->setFont(f);
}
