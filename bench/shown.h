#pragma once

// What the window benchmarks share: a text cut to what can show, and the end of a start-up run.
#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

// What can show of a text in `width`, elided as the program's lists elide it. Only the
// characters that fill the width, and two to spare, are measured and laid out: the rest of a
// 255-character text cannot show, and no list must lay it out.
inline QString Shown(const QString& text, const QFontMetrics& metrics, int width) {
    qsizetype end = 0;
    int advance = 0;
    while (end < text.size() && advance <= width) advance += metrics.horizontalAdvance(text[end++]);
    if (advance <= width) return text;
    return metrics.elidedText(text.left(end + 2), Qt::ElideRight, width);
}

// Once the event loop has painted the windows shown, prints "shown <ns>" (the monotonic clock)
// on standard output and quits.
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
