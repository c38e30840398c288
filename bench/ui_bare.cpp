// The floor of the start-up benchmark: a bare Qt Widgets main window, started and ended the
// same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamsel Korvo Pelmarin"));
    window.menuBar()->addMenu(QStringLiteral("&Datei"));
    window.setCentralWidget(new QWidget(&window));
    window.setFixedSize(868, 651);
    window.show();
    if (std::getenv("KORVO_BENCH_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &window, [&window] {
            window.repaint();
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    return app.exec();
}
