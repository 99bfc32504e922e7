#pragma once

#include <QFrame>

// The overlay that covers the upload tab while no class is selected.
class ChooseClassAlertView : public QFrame {
    Q_OBJECT
public:
    explicit ChooseClassAlertView(QWidget* parent = nullptr);

    // The overlay keeps its own size and sits in the middle of the area it covers.
    static QPoint centredOrigin(const QRect& area, const QSize& overlay);
};
