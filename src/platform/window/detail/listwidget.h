#pragma once

class QWidget;

namespace korvo::window {

class ListCtrl;
class Wnd;

// Builds the report list view behind `list` and joins them.
QWidget* MakeListWidget(ListCtrl& list, QWidget* parentWidget, Wnd* parent, int id,
                        bool singleSelection);

}  // namespace korvo::window
