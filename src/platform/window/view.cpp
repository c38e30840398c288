/*
 * Hosts the frame's client area: Create builds a Widget under the frame's own widget, attaches it
 * with the frame as parent, runs OnCreate and then hands the view to the frame, while the Widget
 * passes each resize on to OnSize.
 */
#include "platform/window/view.h"

#include <QResizeEvent>
#include <QWidget>

#include "detail/wndimpl.h"
#include "platform/window/framewnd.h"

namespace korvo::window {

class View::Widget : public QWidget {
public:
    Widget(QWidget* parent, View& view) : QWidget(parent), m_view(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_view.OnSize(event->size().width(), event->size().height());
    }

private:
    View& m_view;
};

View::View() = default;
View::~View() { DestroyWindow(); }

bool View::Create(FrameWnd& frame) {
    QWidget* frameWidget = NativeWidget(frame);
    if (IsWindow() || !frameWidget) return false;
    Attach(*this, new Widget(frameWidget, *this), &frame, 0xE900);
    // A result of -1 undoes the attach, and the frame never gets the view.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    frame.SetView(*this);
    return true;
}

int View::OnCreate() { return 0; }
void View::OnSize(int, int) {}

}  // namespace korvo::window
