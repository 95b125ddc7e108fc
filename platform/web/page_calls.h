// What the page (page_library.js) does for the backend: the functions the program imports.
// Windows are named by their handle's number; places are in game pixels, relative to the main
// window's client area; text is UTF-8.
#pragma once

extern "C" {

// Returns when input arrived or `milliseconds` passed (negative: only on input); the program
// sleeps meanwhile and the browser runs.
void page_wait(double milliseconds);

// A dialog's controls are written in a font of `fontPixels` (0: the page's choice).
void page_create_window(int window, int isDialog, const char* title, int clientLeft, int clientTop,
                        int clientWidth, int clientHeight, int fontPixels);
// The page's own icon, a .ico file's bytes.
void page_set_icon(const unsigned char* icon, int size);
void page_add_popup(int window, const char* label);
// An item of the popup added last.
void page_add_menu_item(int window, const char* label, int command);
void page_add_control(int window, int kind, int id, int left, int top, int width, int height,
                      int visible, const char* text, int prefixes, int align,
                      const unsigned char* icon, int iconSize, int isDefault);
void page_show_window(int window, int visible);
void page_destroy_window(int window);
void page_enable_window(int window, int enabled);
void page_focus_control(int window, int id);

// Shows a frame of the window's client area, one that changed nothing too: `count` parts of the
// canvas, each four numbers
// (left, top, right, bottom; right and bottom excluded) at `parts`, from `rgba`, width x height
// pixels of four bytes in the canvas's order.
void page_present(int window, const unsigned char* rgba, int width, int height, const int* parts,
                  int count);

// The program hides its pointer (ShowCursor), or shows it again.
void page_set_cursor_hidden(int hidden);

void page_exited(int code);
}
