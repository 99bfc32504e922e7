#pragma once

#include <QMainWindow>

class QSplitter;
class QTabWidget;
class QWidget;

// The one main window: the class tree on the left, the four tabs on the right.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QWidget* treePane() const { return m_treePane; }
    QTabWidget* tabs() const { return m_tabs; }
    QSplitter* splitter() const { return m_splitter; }

    // "Varnix™ v" and the major.minor version.
    static QString windowTitleText();
    // "%@.%@" of the first two parts of the version, or the whole version.
    static QString appVersionString();

private:
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePane = nullptr;
    QTabWidget* m_tabs = nullptr;
};
