/*
 * Writes a window's picture to a PNG file. A child widget is saved as grabbed. A top-level one is
 * drawn inside a frame of its own with a dark caption bar, its icon and bold title, and a close
 * box. The result is QPixmap::save's, or false for a null widget.
 */
#include "platform/window/testing.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include "detail/qtsupport.h"
#include "platform/window/wnd.h"

namespace korvo::window {

bool SaveWindowPicture(const Wnd& wnd, const std::string& path) {
    return SaveWidgetPicture(NativeWidget(wnd), path);
}

bool SaveWidgetPicture(QWidget* widget, const std::string& path) {
    if (!widget) return false;
    const QPixmap client = widget->grab();
    if (!widget->isWindow()) return client.save(QString::fromStdString(path), "PNG");

    // No window manager draws a frame here, so the picture gets a simple one of its own.
    const int border = 3;
    const int caption = 22;
    // A 200 by 100 client gives a 206 by 128 picture: 3 pixels of border on each side and a
    // 22-pixel caption.
    QPixmap picture(client.width() + 2 * border, client.height() + caption + 2 * border);
    picture.fill(QColor(0x0A, 0x24, 0x6A));
    QPainter painter(&picture);
    QFont font = widget->font();
    font.setBold(true);
    painter.setFont(font);
    const QIcon icon = widget->windowIcon();
    int textLeft = border + 4;
    if (!icon.isNull()) {
        // An icon is drawn at 16 by 16 pixels and shifts the title 20 pixels to the right.
        painter.drawPixmap(border + 3, border + 3, icon.pixmap(16, 16));
        textLeft += 20;
    }
    painter.setPen(Qt::white);
    // The title's rectangle stops 30 pixels short of the right edge, leaving room for the close
    // box.
    painter.drawText(QRect(textLeft, border, picture.width() - textLeft - 30, caption),
                     Qt::AlignLeft | Qt::AlignVCenter, widget->windowTitle());
    // The close box.
    const QRect box(picture.width() - border - 20, border + 3, 16, 16);
    // The box is 16 pixels square and ends 4 pixels inside the right border; its cross is inset a
    // further 4 pixels on each side.
    painter.fillRect(box, QColor(0xD4, 0xD0, 0xC8));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(box.adjusted(4, 4, -4, -4).topLeft(),
                     box.adjusted(4, 4, -4, -4).bottomRight());
    painter.drawLine(box.adjusted(4, 4, -4, -4).topRight(),
                     box.adjusted(4, 4, -4, -4).bottomLeft());
    painter.drawPixmap(border, border + caption, client);
    // The painter is ended before the save so that all of its drawing is in the pixmap.
    painter.end();
    return picture.save(QString::fromStdString(path), "PNG");
}

}  // namespace korvo::window
