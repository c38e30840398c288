#include "platform/window/testing.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include "detail/messageboxwidget.h"
#include "detail/qtsupport.h"
#include "platform/window/wnd.h"

namespace korvo::window {

namespace {

constexpr int kBorder = 3;
constexpr int kCaption = 22;

// A top-level window with a simple frame of its own: no window manager draws one here.
QPixmap FramedPicture(QWidget* widget) {
    const QPixmap client = widget->grab();
    QPixmap picture(client.width() + 2 * kBorder, client.height() + kCaption + 2 * kBorder);
    picture.fill(QColor(0x0A, 0x24, 0x6A));
    QPainter painter(&picture);
    QFont font = widget->font();
    font.setBold(true);
    painter.setFont(font);
    const QIcon icon = widget->windowIcon();
    int textLeft = kBorder + 4;
    if (!icon.isNull()) {
        painter.drawPixmap(kBorder + 3, kBorder + 3, icon.pixmap(16, 16));
        textLeft += 20;
    }
    painter.setPen(Qt::white);
    painter.drawText(QRect(textLeft, kBorder, picture.width() - textLeft - 30, kCaption),
                     Qt::AlignLeft | Qt::AlignVCenter, widget->windowTitle());
    // The close box.
    const QRect box(picture.width() - kBorder - 20, kBorder + 3, 16, 16);
    painter.fillRect(box, QColor(0xD4, 0xD0, 0xC8));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(box.adjusted(4, 4, -4, -4).topLeft(),
                     box.adjusted(4, 4, -4, -4).bottomRight());
    painter.drawLine(box.adjusted(4, 4, -4, -4).topRight(),
                     box.adjusted(4, 4, -4, -4).bottomLeft());
    painter.drawPixmap(kBorder, kBorder + kCaption, client);
    painter.end();
    return picture;
}

bool SavePicture(QWidget* widget, const std::string& path, QWidget* popup) {
    const QString file = QString::fromStdString(path);
    if (!widget->isWindow()) return widget->grab().save(file, "PNG");
    const QPixmap window = FramedPicture(widget);
    if (!popup) return window.save(file, "PNG");

    // The popup where it stands over the window's client area, the picture grown to hold both.
    const QPoint clientAt(kBorder, kBorder + kCaption);
    const QRect popupArea(
        popup->geometry().topLeft() - widget->mapToGlobal(QPoint(0, 0)) + clientAt, popup->size());
    const QRect area = window.rect().united(popupArea);
    QPixmap picture(area.size());
    picture.fill(widget->palette().color(QPalette::Window).darker(130));
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), window);
    painter.drawPixmap(popupArea.topLeft() - area.topLeft(), popup->grab());
    painter.end();
    return picture.save(file, "PNG");
}

}  // namespace

bool SaveWindowPicture(const Wnd& wnd, const std::string& path, QWidget* popup) {
    QWidget* widget = NativeWidget(wnd);
    return widget && SavePicture(widget, path, popup);
}

bool SaveMessageBoxPicture(const MessageBoxCall& call, const std::string& path) {
    QMessageBox box;
    SetUpMessageBox(box, call);
    // Shown, so that the box lays itself out at the size it would have on a screen.
    box.show();
    const bool saved = SavePicture(&box, path, nullptr);
    box.hide();
    return saved;
}

}  // namespace korvo::window
