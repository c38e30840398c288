// The floor of the start-up benchmark: a bare Qt Widgets main window, started and ended the
// same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "shown.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamsel Korvo Pelmarin"));
    window.menuBar()->addMenu(QStringLiteral("&Datei"));
    window.setCentralWidget(new QWidget(&window));
    window.setFixedSize(868, 651);
    window.show();
    ExitWhenShown();
    return app.exec();
}
