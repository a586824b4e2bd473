// The smallest Qt program that does what sumDesk does at start-up: one main window of the same
// size, with a menu bar of one menu, shown. bench/startup.sh starts it next to sumDesk, so the
// difference between the two is what sumDesk itself costs over Qt.

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
    window.resize(990, 690);
    window.show();
    return app.exec();
}
