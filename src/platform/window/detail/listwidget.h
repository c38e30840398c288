#pragma once

class QWidget;

namespace korvo::window {

class Wnd;

// Builds the report list view behind `list` and joins them.
QWidget* MakeListWidget(Wnd& list, QWidget* parentWidget, Wnd* parent, int id,
                        bool singleSelection);

}  // namespace korvo::window
