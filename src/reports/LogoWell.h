#pragma once

#include <QImage>
#include <QLabel>

// The logo well of the report preferences: shows the logo and takes an image file dropped on it.
class LogoWell : public QLabel {
    Q_OBJECT

public:
    explicit LogoWell(QWidget* parent = nullptr);
    void setImage(const QImage& image);

signals:
    void fileDropped(const QString& path);
    // An image dragged from another program, without a file.
    void imageDropped(const QImage& image);
    // The user removed the image (Delete or Backspace in the well).
    void cleared();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
