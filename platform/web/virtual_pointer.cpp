#include "platform/web/virtual_pointer.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

void VirtualPointer::setBounds(RECT area) {
    bounds = area;
    if (bounds.right <= bounds.left)
        bounds.right = bounds.left + 1;
    if (bounds.bottom <= bounds.top)
        bounds.bottom = bounds.top + 1;
    at = held(at);
}

POINT VirtualPointer::held(POINT screen) const {
    return {std::clamp(screen.x, bounds.left, bounds.right - 1),
            std::clamp(screen.y, bounds.top, bounds.bottom - 1)};
}

void VirtualPointer::moveTo(POINT screen) {
    at = held(screen);
    owedX = 0;
    owedY = 0;
}

bool VirtualPointer::moveBy(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    owedX += dx;
    owedY += dy;
    // Whole pixels move the pointer; what is left waits for the next motion. A motion held at
    // the edge is spent, as a real pointer pushed against the screen's edge stays there.
    double wholeX = std::trunc(owedX);
    double wholeY = std::trunc(owedY);
    owedX -= wholeX;
    owedY -= wholeY;
    auto step = [](LONG from, double by) {
        return static_cast<LONG>(std::clamp(static_cast<double>(from) + by, -1e9, 1e9));
    };
    POINT next = held({step(at.x, wholeX), step(at.y, wholeY)});
    bool moved = next.x != at.x || next.y != at.y;
    at = next;
    return moved;
}

} // namespace platform::web
