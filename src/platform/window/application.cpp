#include "platform/window/application.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "platform/window/framewnd.h"
#include <QIcon>
#include <QPixmap>

#include "platform/window/qtsupport.h"

namespace korvo::window {

namespace {
FrameWnd* g_mainWnd = nullptr;
QIcon& Icon() {
    static QIcon icon;
    return icon;
}
}  // namespace

QIcon AppIcon() { return Icon(); }

void Application::SetIcon(const char* const* xpm) {
    Icon() = QIcon(QPixmap(xpm));
    QApplication::setWindowIcon(Icon());
}

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
    // Menus, toolbar tips and the list use the dialog font, as the classic Windows look does.
    QApplication::setFont(DialogFont("MS Shell Dlg", 8));
    QApplication::setQuitOnLastWindowClosed(true);
}

Application::~Application() {
    g_mainWnd = nullptr;
    Icon() = QIcon();
}

int Application::Run() { return QApplication::exec(); }
void Application::Quit() { QApplication::quit(); }

void Application::SetMainWnd(FrameWnd* frame) { g_mainWnd = frame; }
FrameWnd* Application::MainWnd() { return g_mainWnd; }

void Application::ExitWhenShown(FrameWnd& frame) {
    QWidget* widget = NativeWidget(frame);
    if (!widget) return;
    QTimer::singleShot(0, widget, [widget] {
        widget->repaint();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QApplication::quit();
    });
}

}  // namespace korvo::window
