// The functions the program imports (page_calls.h): each hands its arguments, decoded, to the
// page's side (Module.page, set up by page.js before the program loads).
mergeInto(LibraryManager.library, {
  page_wait__deps: ['$Asyncify'],
  page_wait: function (milliseconds) {
    return Asyncify.handleSleep((wakeUp) => Module.page.wait(milliseconds, wakeUp));
  },

  page_create_window: function (window, isDialog, title, left, top, width, height, fontPixels) {
    Module.page.createWindow(window, {
      isDialog: isDialog !== 0,
      title: UTF8ToString(title),
      left,
      top,
      width,
      height,
      fontPixels,
    });
  },

  page_set_icon: function (icon, size) {
    Module.page.setIcon(HEAPU8.slice(icon, icon + size));
  },

  page_add_popup: function (window, label) {
    Module.page.addPopup(window, UTF8ToString(label));
  },

  page_add_menu_item: function (window, label, command) {
    Module.page.addMenuItem(window, UTF8ToString(label), command);
  },

  page_add_control: function (window, kind, id, left, top, width, height, visible, text, prefixes,
                              align, icon, iconSize, isDefault) {
    Module.page.addControl(window, {
      kind: ['icon', 'text', 'button'][kind],
      id,
      left,
      top,
      width,
      height,
      visible: visible !== 0,
      text: UTF8ToString(text),
      prefixes: prefixes !== 0,
      align: ['left', 'center', 'right'][align],
      icon: HEAPU8.slice(icon, icon + iconSize),
      isDefault: isDefault !== 0,
    });
  },

  page_show_window: function (window, visible) {
    Module.page.showWindow(window, visible !== 0);
  },

  page_destroy_window: function (window) {
    Module.page.destroyWindow(window);
  },

  page_enable_window: function (window, enabled) {
    Module.page.enableWindow(window, enabled !== 0);
  },

  page_focus_control: function (window, id) {
    Module.page.focusControl(window, id);
  },

  page_present: function (window, rgba, width, height, parts, count) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    const rects = HEAP32.slice(parts >> 2, (parts >> 2) + count * 4);
    Module.page.present(window, new ImageData(pixels, width, height), rects);
  },

  page_set_cursor_hidden: function (hidden) {
    Module.page.setCursorHidden(hidden !== 0);
  },

  page_exited: function (code) {
    Module.page.exited(code);
  },
});
