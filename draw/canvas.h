// The off-screen canvas every pixel of the program goes through: a memory context with a
// window-compatible surface, and the text style, pen and brush the next drawing uses.
#pragma once

#include "platform/win32.h"

class Canvas {
  public:
    // A 1200 x 800 canvas without a surface: red 15-pixel text, a red 1-pixel pen, a red brush.
    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Makes the surface and its memory context for the window; the surface is not cleared.
    void create(HWND window, int width, int height);
    // Answers the window's paint request with the whole surface.
    void present(HWND window);
    // Asks for a repaint of the whole client area, without erasing it.
    void invalidate(HWND window);
    void clearBlack();
    void clearWhite();

    // The setters only store: the next drawing makes its font, pen or brush from them.
    void setTextStyle(int height, int red, int green, int blue);
    void setPen(int width, int red, int green, int blue);
    void setBrush(int red, int green, int blue);

    // Code page 932 text, its cell's top-left corner at (x, y), on a transparent background.
    void drawText(int x, int y, const char* text);
    void drawRectangle(RECT rect);
    void drawEllipse(RECT rect);
    // Lines rect.top, rect.top + step, ... and rect.left, rect.left + step, ..., the step being
    // the span divided by the count; a count that gives no step draws nothing that way.
    void drawGrid(RECT rect, int rows, int columns);
    // Each pixel becomes (surface OR mask) AND image, the files read and scaled on every call.
    void drawMaskedSprite(HWND window, int x, int y, const char* imageFile, const char* maskFile,
                          int width, int height);
    // 1 when the point lies in rect, all four edges included; 0 otherwise.
    int contains(RECT rect, int x, int y) const;

    // What tests and the replay tool read; the program goes through the operations.
    struct State {
        HDC memoryDc; // null before create
        HBITMAP surface;
        int width, height;
        int textRed, textGreen, textBlue, textHeight;
        int penRed, penGreen, penBlue, penWidth;
        int brushRed, brushGreen, brushBlue;
    };
    State state() const;

  private:
    // Rectangle and Ellipse alike: outline with the pen, inside with the brush.
    void drawShape(BOOL(WINAPI* shape)(HDC, int, int, int, int), RECT rect);

    // The canvas's state, in this order.
    PAINTSTRUCT paintInfo{};
    HDC windowDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP surface = nullptr;
    HBITMAP spriteImage = nullptr;
    HBITMAP spriteMask = nullptr;
    int width = 0;
    int height = 0;
    int textRed = 0;
    int textGreen = 0;
    int textBlue = 0;
    int textHeight = 0;
    int penRed = 0;
    int penGreen = 0;
    int penBlue = 0;
    int penWidth = 0;
    int brushRed = 0;
    int brushGreen = 0;
    int brushBlue = 0;
};

// The main window's canvas, then the About box's; constructed in this order, never destroyed.
extern Canvas mainCanvas;
extern Canvas aboutCanvas;
