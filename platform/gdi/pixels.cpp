#include "platform/gdi/pixels.h"

#include <algorithm>

namespace platform::gdi {

void fillPixels(QImage& surface, long long left, long long top, long long right,
                long long bottom, QRgb pixel) {
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, surface.width());
    bottom = std::min<long long>(bottom, surface.height());
    if (left >= right || top >= bottom)
        return;
    for (long long y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(surface.scanLine(static_cast<int>(y)));
        std::fill(row + left, row + right, pixel);
    }
}

} // namespace platform::gdi
