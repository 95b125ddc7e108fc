#include "draw/canvas.h"

#include <cstring>

namespace {

// Only the low 8 bits of each component count; nothing is clamped.
COLORREF packColour(int red, int green, int blue) {
    return RGB(red, green, blue);
}

constexpr UINT spriteFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

} // namespace

Canvas mainCanvas;
Canvas aboutCanvas;

Canvas::Canvas() {
    width = 1200;
    height = 800;
    setTextStyle(15, 255, 0, 0);
    setPen(1, 255, 0, 0);
    setBrush(255, 0, 0);
}

void Canvas::create(HWND window, int newWidth, int newHeight) {
    // Nothing uses the previous context and surface again; freeing the context frees both.
    if (memoryDc != nullptr)
        DeleteDC(memoryDc);
    width = newWidth;
    height = newHeight;
    windowDc = GetDC(window);
    surface = CreateCompatibleBitmap(windowDc, width, height);
    memoryDc = CreateCompatibleDC(nullptr);
    SelectObject(memoryDc, surface);
    // The surface lives on while selected into memoryDc; the canvas keeps no claim of its own.
    DeleteObject(surface);
    ReleaseDC(window, windowDc);
}

void Canvas::present(HWND window) {
    windowDc = BeginPaint(window, &paintInfo);
    BitBlt(windowDc, 0, 0, width, height, memoryDc, 0, 0, SRCCOPY);
    EndPaint(window, &paintInfo);
}

void Canvas::invalidate(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

void Canvas::clearBlack() {
    PatBlt(memoryDc, 0, 0, width, height, BLACKNESS);
}

void Canvas::clearWhite() {
    PatBlt(memoryDc, 0, 0, width, height, WHITENESS);
}

void Canvas::setTextStyle(int newHeight, int red, int green, int blue) {
    textHeight = newHeight;
    textRed = red;
    textGreen = green;
    textBlue = blue;
}

void Canvas::setPen(int newWidth, int red, int green, int blue) {
    penWidth = newWidth;
    penRed = red;
    penGreen = green;
    penBlue = blue;
}

void Canvas::setBrush(int red, int green, int blue) {
    brushRed = red;
    brushGreen = green;
    brushBlue = blue;
}

void Canvas::drawText(int x, int y, const char* text) {
    // A positive height is matched against the character cell.
    HFONT font =
        CreateFontA(textHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_CHARACTER_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "ＭＳ ゴシック");
    SelectObject(memoryDc, font);
    SetBkMode(memoryDc, TRANSPARENT);
    SetTextColor(memoryDc, packColour(textRed, textGreen, textBlue));
    TextOutA(memoryDc, x, y, text, static_cast<int>(std::strlen(text)));
    DeleteObject(font);
}

void Canvas::drawRectangle(RECT rect) {
    drawShape(Rectangle, rect);
}

void Canvas::drawEllipse(RECT rect) {
    drawShape(Ellipse, rect);
}

// Pen and brush are made for this one figure; what was selected before is not restored.
void Canvas::drawShape(BOOL(WINAPI* shape)(HDC, int, int, int, int), RECT rect) {
    HPEN pen = CreatePen(PS_SOLID, penWidth, packColour(penRed, penGreen, penBlue));
    HBRUSH brush = CreateSolidBrush(packColour(brushRed, brushGreen, brushBlue));
    SelectObject(memoryDc, pen);
    SelectObject(memoryDc, brush);
    shape(memoryDc, rect.left, rect.top, rect.right, rect.bottom);
    DeleteObject(pen);
    DeleteObject(brush);
}

void Canvas::drawGrid(RECT rect, int rows, int columns) {
    HPEN pen = CreatePen(PS_SOLID, penWidth, packColour(penRed, penGreen, penBlue));
    SelectObject(memoryDc, pen);
    // 64-bit steps: neither the span nor the last increment can overflow.
    if (rect.top <= rect.bottom && rows > 0) {
        long long step = (static_cast<long long>(rect.bottom) - rect.top) / rows;
        for (long long y = rect.top; step > 0 && y <= rect.bottom; y += step) {
            MoveToEx(memoryDc, rect.left, static_cast<int>(y), nullptr);
            LineTo(memoryDc, rect.right, static_cast<int>(y));
        }
    }
    if (rect.left <= rect.right && columns > 0) {
        long long step = (static_cast<long long>(rect.right) - rect.left) / columns;
        for (long long x = rect.left; step > 0 && x <= rect.right; x += step) {
            MoveToEx(memoryDc, static_cast<int>(x), rect.top, nullptr);
            LineTo(memoryDc, static_cast<int>(x), rect.bottom);
        }
    }
    DeleteObject(pen);
}

void Canvas::drawMaskedSprite(HWND window, int x, int y, const char* imageFile,
                              const char* maskFile, int spriteWidth, int spriteHeight) {
    HDC temporaryDc = CreateCompatibleDC(memoryDc);
    spriteImage = static_cast<HBITMAP>(
        LoadImageA(nullptr, imageFile, IMAGE_BITMAP, spriteWidth, spriteHeight, spriteFlags));
    spriteMask = static_cast<HBITMAP>(
        LoadImageA(nullptr, maskFile, IMAGE_BITMAP, spriteWidth, spriteHeight, spriteFlags));
    // White mask pixels turn white, then take the image's colour; black ones keep the surface.
    // Half a sprite would leave a silhouette or a dark print, so a missing file draws nothing.
    if (spriteImage != nullptr && spriteMask != nullptr) {
        SelectObject(temporaryDc, spriteMask);
        BitBlt(memoryDc, x, y, spriteWidth, spriteHeight, temporaryDc, 0, 0, SRCPAINT);
        SelectObject(temporaryDc, spriteImage);
        BitBlt(memoryDc, x, y, spriteWidth, spriteHeight, temporaryDc, 0, 0, SRCAND);
    }
    DeleteObject(spriteImage);
    DeleteObject(spriteMask);
    // ReleaseDC does nothing to a memory context; DeleteDC frees it and the bitmap still in it.
    ReleaseDC(window, temporaryDc);
    DeleteDC(temporaryDc);
}

int Canvas::contains(RECT rect, int x, int y) const {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom ? 1 : 0;
}

Canvas::State Canvas::state() const {
    return {memoryDc, surface,  width,   height,   textRed,  textGreen,  textBlue, textHeight,
            penRed,   penGreen, penBlue, penWidth, brushRed, brushGreen, brushBlue};
}
