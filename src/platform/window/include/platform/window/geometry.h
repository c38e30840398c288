/*
 * Plain value types for positions and sizes, in pixels or dialog units, compared member by member.
 */
#pragma once

namespace korvo::window {

struct Rect {
    int x = 0;
    int y = 0;
    int cx = 0;  // width
    int cy = 0;  // height

    int Right() const { return x + cx; }
    int Bottom() const { return y + cy; }
    // Edges count as inside, so equal rects contain each other; Right and Bottom are one past the
    // last unit.
    bool Contains(const Rect& inner) const {
        return inner.x >= x && inner.y >= y && inner.Right() <= Right() &&
               inner.Bottom() <= Bottom();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace korvo::window
