#pragma once

// The end of a start-up run: once the event loop has painted the windows shown, print
// "shown <ns>" (the monotonic clock) on standard output and quit.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

inline void ExitWhenShown() {
    QTimer::singleShot(
        0,
        [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible()) window->repaint();
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        });
}
