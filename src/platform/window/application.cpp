#include "platform/window/application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>
#include <cstdio>

#include "platform/window/programfolder.h"

#include "detail/qtsupport.h"

namespace korvo::window {

namespace {
FrameWnd* g_mainWnd = nullptr;
}  // namespace

void Application::SetIcon(const char* const* xpm) {
    SetAppIcon(QIcon(QPixmap(xpm)));
    QApplication::setWindowIcon(AppIcon());
}

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    QTranslator qtTexts;
};

Application::Application(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {
    // Where the program lies when /proc cannot tell, while the working folder is the start's.
    NoteExecutedPath();
    // Every text is German whatever the user's locale: Qt's own (context menus, key names) from
    // its German translation, and what Qt formats or reads itself (the time picker) in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_impl->qtTexts.load(QStringLiteral("qtbase_de"), folder)) {
        QApplication::installTranslator(&m_impl->qtTexts);
    } else {
        // The program runs on; only Qt's own texts stay English.
        std::fprintf(stderr, "KorvoZant: %s/qtbase_de.qm fehlt (Paket qt6-translations-l10n)\n",
                     folder.toLocal8Bit().constData());
    }
    // Menus, toolbar tips and the list use the dialog font, as the classic Windows look does.
    QApplication::setFont(DialogFont("MS Shell Dlg", 8));
    QApplication::setQuitOnLastWindowClosed(true);
}

Application::~Application() {
    g_mainWnd = nullptr;
    SetAppIcon(QIcon());
}

int Application::Run() { return QApplication::exec(); }

void Application::SetMainWnd(FrameWnd* frame) { g_mainWnd = frame; }
FrameWnd* Application::MainWnd() { return g_mainWnd; }

}  // namespace korvo::window
