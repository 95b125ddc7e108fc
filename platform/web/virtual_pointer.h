// The pointer the page keeps itself: while the browser's pointer is locked, or a finger drags,
// only relative motion arrives, and the program may put the pointer anywhere (SetCursorPos).
#pragma once

#include "platform/win32.h"

namespace platform::web {

class VirtualPointer {
  public:
    POINT position() const { return at; }
    // The area the pointer stays in, screen pixels, right and bottom excluded: the page's window.
    void setBounds(RECT area);
    // Puts the pointer at `screen`, held inside the area; fractions of motion still owed go.
    void moveTo(POINT screen);
    // Moves by a relative motion in game pixels; fractions add up over later motions. True when
    // the pointer reached another pixel.
    bool moveBy(double dx, double dy);

  private:
    POINT held(POINT screen) const;

    RECT bounds{0, 0, 1, 1};
    POINT at{};
    double owedX = 0; // motion of less than a pixel, carried to the next one
    double owedY = 0;
};

} // namespace platform::web
