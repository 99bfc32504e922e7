/*
 * Builds a small framed panel around one wrapped label and computes where to centre it.
 */
#include "ChooseClassAlertView.h"

#include "Strings.h"

#include <QLabel>
#include <QVBoxLayout>

ChooseClassAlertView::ChooseClassAlertView(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("chooseClassAlert"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // The selector matches the object name set above, which keeps the border off the label, itself
    // a QFrame.
    setStyleSheet(QStringLiteral("#chooseClassAlert { border-radius: 8px; border: 1px solid palette(mid); }"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Strings::localized(QStringLiteral("UPLOAD_CHOOSE_CLASS")), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    setFixedSize(360, 120);
}

QPoint ChooseClassAlertView::centredOrigin(const QRect& area, const QSize& overlay)
{
    // An 800 by 600 area at (0, 0) puts the 360 by 120 panel at (220, 240).
    return QPoint(area.x() + (area.width() - overlay.width()) / 2,
                  area.y() + (area.height() - overlay.height()) / 2);
}
