/*
 * Picks the control in a dialog template whose text names an edit, combo box, time picker or list
 * view. It takes the nearest visible static with text that stands left of, or above, the control's
 * first line inside the same innermost group box. Failing that, it takes that group box when it
 * has text. Boxes are in dialog units and are compared by their edges and centres.
 */
#include "detail/labels.h"

#include <algorithm>

namespace korvo::window {

namespace {

struct Box {
    int left, top, right, bottom;
};

// A combo box's template height includes its drop-down list; the box itself is one line.
constexpr int kLineHeight = 14;

Box Whole(const ControlTemplate& c) { return {c.x, c.y, c.x + c.cx, c.y + c.cy}; }
// The first line is at most kLineHeight high, so a combo box 100 units high gives a box 14 high.
Box FirstLine(const ControlTemplate& c) {
    return {c.x, c.y, c.x + c.cx, c.y + std::min(c.cy, kLineHeight)};
}

bool HasText(const ControlTemplate& c) { return c.text && *c.text; }

bool TakesLabel(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::TimePicker || kind == ControlKind::ListView;
}

int Overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0); }

// The innermost group box around `box`, or -1.
int FrameOf(std::span<const ControlTemplate> controls, const Box& box) {
    int frame = -1;
    long area = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& g = controls[i];
        if (g.kind != ControlKind::GroupBox) continue;
        const Box b = Whole(g);
        if (box.left < b.left || box.top < b.top || box.right > b.right || box.bottom > b.bottom)
            continue;
        const long a = static_cast<long>(g.cx) * g.cy;
        // The smallest enclosing group box wins; on equal areas the earlier one in template order
        // stays.
        if (frame < 0 || a < area) {
            frame = static_cast<int>(i);
            area = a;
        }
    }
    return frame;
}

// The gap between a label and the control's first line when the label stands mostly left of
// it on that line or mostly above it over its width; -1 when it stands elsewhere.
int Gap(const Box& label, const Box& line) {
    const int labelWidth = label.right - label.left;
    const int labelHeight = label.bottom - label.top;
    // On the line means overlapping at least half the shorter height: an 8-high label beside a
    // 14-high line needs 4 units of overlap.
    const bool onTheLine = 2 * Overlap(label.top, label.bottom, line.top, line.bottom) >=
                           std::min(labelHeight, line.bottom - line.top);
    // The label's centre must lie left of the line's left edge; a label reaching into the line
    // gives gap 0.
    if (onTheLine && label.left + label.right < 2 * line.left)
        return std::max(0, line.left - label.right);
    const bool overIt = 2 * Overlap(label.left, label.right, line.left, line.right) >=
                        std::min(labelWidth, line.right - line.left);
    if (overIt && label.top + label.bottom < 2 * line.top)
        return std::max(0, line.top - label.bottom);
    return -1;
}

}  // namespace

int NamingControl(std::span<const ControlTemplate> controls, std::size_t index) {
    const ControlTemplate& control = controls[index];
    if (!TakesLabel(control.kind)) return -1;
    const Box line = FirstLine(control);
    const int frame = FrameOf(controls, line);
    int best = -1;
    int bestGap = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& label = controls[i];
        // Labels must share the control's innermost frame; with frame -1, only labels outside
        // every group box count.
        if (label.kind != ControlKind::Static || !(label.styles & style::kVisible) ||
            !HasText(label) || FrameOf(controls, Whole(label)) != frame)
            continue;
        const int gap = Gap(Whole(label), line);
        // The smallest gap wins; on equal gaps the earlier label stays.
        if (gap >= 0 && (best < 0 || gap < bestGap)) {
            best = static_cast<int>(i);
            bestGap = gap;
        }
    }
    if (best >= 0) return best;
    // No label found: a titled enclosing group box names the control, else none does.
    return frame >= 0 && HasText(controls[static_cast<std::size_t>(frame)]) ? frame : -1;
}

}  // namespace korvo::window
