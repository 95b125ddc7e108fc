// The page around the program: it loads it, starts it from the start button, shows its
// windows (the main window's menu bar and canvas, the About box), passes the keyboard, the
// mouse and the fingers on to it, and says when it has ended.
import { chooseScale, inLayoutUnits, onDevicePixel } from './display_scale.js';
import { MenuBar, labelParts } from './menu_bar.js';
import { Pointer } from './pointer.js';

const stage = document.getElementById('stage');
const frame = document.getElementById('frame');
const screen = document.getElementById('screen');
const start = document.getElementById('start');
const ended = document.getElementById('ended');

const windows = new Map(); // window number -> { element, canvas, context, controls }
let mainWindow = 0;
let scale = 1; // CSS pixels per game pixel
let startPoint = { x: 0, y: 0 }; // where the start button was clicked, game pixels

const Module = {
  noInitialRun: true,
  programState: 'loading',
  presentedFrames: 0,
  onRuntimeInitialized() {
    Module.programState = 'ready';
    start.disabled = false;
    start.textContent = start.dataset.ready;
  },
  onAbort() {
    Module.programState = 'exited';
    ended.hidden = false;
  },
};
window.Module = Module;

const running = () => Module.programState === 'running';

// The program sleeps in page_wait until input arrives or its deadline passes.
let sleeping = null;
let deadline = 0;
let wakeQueued = false;

function wakeNow() {
  wakeQueued = false;
  clearTimeout(deadline);
  const wakeUp = sleeping;
  sleeping = null;
  if (wakeUp) wakeUp();
}

// Called after input was handed to the program; the program is woken once the handler is done,
// as it may not resume beneath another call of its own.
function wake() {
  if (!sleeping || wakeQueued) return;
  wakeQueued = true;
  queueMicrotask(wakeNow);
}

function wait(milliseconds, wakeUp) {
  sleeping = wakeUp;
  // Browsers keep a timer's delay to 2^31 - 1 ms and never fire it early.
  if (milliseconds >= 0) deadline = setTimeout(wakeNow, Math.min(Math.ceil(milliseconds), 2 ** 31 - 1));
}

const menuBar = new MenuBar(document.getElementById('menubar'), (command) => {
  Module._web_menu_command(mainWindow, command);
  wake();
});

const pointer = new Pointer({
  module: Module,
  frame,
  hint: document.getElementById('hint'),
  gameScale: () => scale,
  gamePoint(clientX, clientY) {
    const rect = screen.getBoundingClientRect();
    return { x: Math.floor((clientX - rect.left) / scale), y: Math.floor((clientY - rect.top) / scale) };
  },
  wake,
  running,
  dismissMenu() {
    const open = menuBar.isOpen();
    menuBar.close();
    return open;
  },
});

// The page shows the main window as large as fits, in whole device pixels per game pixel.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = frame.offsetWidth;
  const height = frame.offsetHeight;
  const viewWidth = document.documentElement.clientWidth;
  const viewHeight = document.documentElement.clientHeight;
  ({ cssScale: scale } = chooseScale(width, height, viewWidth, viewHeight, ratio));
  frame.style.transform = `scale(${scale})`;
  stage.style.width = `${inLayoutUnits(width * scale)}px`;
  stage.style.height = `${inLayoutUnits(height * scale)}px`;
  stage.style.left = `${onDevicePixel(Math.max(0, (viewWidth - width * scale) / 2), ratio)}px`;
  stage.style.top = `${onDevicePixel(Math.max(0, (viewHeight - height * scale) / 2), ratio)}px`;
}

let ratioQuery = null;
function followRatio() {
  ratioQuery?.removeEventListener('change', followRatio);
  ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  ratioQuery.addEventListener('change', followRatio);
  layout();
}
window.addEventListener('resize', layout);
followRatio();

// A static's text as Win32 draws it with prefixes: "&x" shows x, "&&" one "&".
function staticText(text, prefixes) {
  if (!prefixes) return text;
  return labelParts(text)
    .parts.map((part) => (typeof part === 'string' ? part : part.underlined))
    .join('');
}

function iconUrl(bytes) {
  return URL.createObjectURL(new Blob([bytes], { type: 'image/x-icon' }));
}

function makeDialog(number, { title, left, top, width, height, fontPixels }) {
  const element = document.createElement('div');
  element.className = 'dialog';
  element.hidden = true;
  element.setAttribute('role', 'dialog');
  element.setAttribute('aria-modal', 'true');
  element.setAttribute('aria-label', title);
  const caption = document.createElement('div');
  caption.className = 'caption';
  const captionTitle = document.createElement('span');
  captionTitle.textContent = title;
  const close = document.createElement('button');
  close.className = 'caption-close';
  close.tabIndex = -1;
  close.setAttribute('aria-label', '閉じる');
  close.textContent = '✕';
  close.addEventListener('click', () => {
    Module._web_close(number);
    wake();
  });
  caption.append(captionTitle, close);
  const client = document.createElement('div');
  client.className = 'client';
  client.style.width = `${width}px`;
  client.style.height = `${height}px`;
  if (fontPixels > 0) client.style.fontSize = `${fontPixels}px`;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  client.append(canvas);
  element.append(caption, client);
  frame.append(element);
  // The client area where USER put it; the caption and the border lie around it. A hidden
  // element has no layout to measure, and nothing is painted before this returns.
  element.hidden = false;
  element.style.left = `${left - client.offsetLeft}px`;
  element.style.top = `${menuBar.element.offsetHeight + top - client.offsetTop}px`;
  element.hidden = true;
  return { element, canvas, client, controls: new Map() };
}

function control(window, number, spec) {
  let element;
  if (spec.kind === 'icon') {
    element = document.createElement('img');
    element.alt = 'アイコン';
    if (spec.icon.length) element.src = iconUrl(spec.icon);
  } else if (spec.kind === 'text') {
    element = document.createElement('div');
    element.textContent = staticText(spec.text, spec.prefixes);
    element.style.textAlign = spec.align;
  } else {
    element = document.createElement('button');
    element.textContent = spec.text;
    element.classList.toggle('default', spec.isDefault);
    element.addEventListener('click', () => {
      Module._web_button_clicked(number, spec.id);
      wake();
    });
  }
  element.classList.add(`control-${spec.kind}`);
  Object.assign(element.style, {
    left: `${spec.left}px`,
    top: `${spec.top}px`,
    width: `${spec.width}px`,
    height: `${spec.height}px`,
  });
  element.hidden = !spec.visible;
  window.client.append(element);
  window.controls.set(spec.id, element);
}

Module.page = {
  wait,

  createWindow(number, spec) {
    if (spec.isDialog) {
      windows.set(number, makeDialog(number, spec));
      return;
    }
    mainWindow = number;
    document.title = spec.title;
    menuBar.clear();
    screen.width = spec.width;
    screen.height = spec.height;
    windows.set(number, { element: frame, canvas: screen, controls: new Map() });
    layout();
    Module._web_pointer_area(0, -menuBar.element.offsetHeight, spec.width, spec.height);
    // The pointer starts where the start button was clicked.
    Module._web_pointer_at(startPoint.x, startPoint.y);
  },

  setIcon(bytes) {
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.append(link);
    }
    link.href = iconUrl(bytes);
  },

  addPopup(number, label) {
    if (number === mainWindow) menuBar.addPopup(label);
  },

  addMenuItem(number, label, command) {
    if (number === mainWindow) {
      menuBar.addItem(label, command);
      layout();
    }
  },

  addControl(number, spec) {
    const window = windows.get(number);
    if (window?.client) control(window, number, spec);
  },

  showWindow(number, visible) {
    const window = windows.get(number);
    if (!window || window.element === frame) return;
    window.element.hidden = !visible;
    if (visible) window.controls.get(window.focused)?.focus();
  },

  destroyWindow(number) {
    const window = windows.get(number);
    if (!window) return;
    if (window.element !== frame) window.element.remove();
    windows.delete(number);
  },

  enableWindow(number, enabled) {
    if (number !== mainWindow) return;
    // A disabled window's menu bar looks as before and only takes no input.
    menuBar.enabled = enabled;
    if (!enabled) menuBar.close();
  },

  // USER gives a dialog's control the focus before the dialog is shown, when an element
  // cannot take it yet: it takes it again once shown.
  focusControl(number, id) {
    const window = windows.get(number);
    if (!window) return;
    window.focused = id;
    window.controls.get(id)?.focus();
  },

  present(number, image, parts) {
    const window = windows.get(number);
    if (!window) return;
    window.context ??= window.canvas.getContext('2d');
    for (let i = 0; i < parts.length; i += 4)
      window.context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2] - parts[i], parts[i + 3] - parts[i + 1]);
    if (number === mainWindow) Module.presentedFrames += 1;
  },

  setCursorHidden(hidden) {
    pointer.setHidden(hidden);
  },

  exited() {
    Module.programState = 'exited';
    menuBar.close();
    pointer.unlock();
    pointer.showHint();
    ended.hidden = false;
    Module.flushStorage?.();
  },
};

function dialogButtonFocused() {
  const focused = document.activeElement;
  return focused?.tagName === 'BUTTON' && focused.closest('.dialog') !== null;
}

// While the program runs every key is its own: the browser's shortcuts are kept out.
document.addEventListener('keydown', (event) => {
  if (!running()) return;
  if (menuBar.isOpen()) {
    event.preventDefault();
    menuBar.handleKey(event);
    return;
  }
  if (event.altKey && !event.ctrlKey && menuBar.openByMnemonic(event)) {
    event.preventDefault();
    return;
  }
  // A focused button clicks itself with the space bar, as the desktop's does.
  if (event.code === 'Space' && dialogButtonFocused()) return;
  event.preventDefault();
  Module.ccall('web_key', 'number', ['string', 'string', 'number'], [event.code, event.key, event.altKey ? 1 : 0]);
  wake();
});

document.addEventListener('keyup', (event) => {
  if (running() && !(event.code === 'Space' && dialogButtonFocused())) event.preventDefault();
});

// Ctrl with the wheel is the browser's zoom: kept out as its keys are.
document.addEventListener(
  'wheel',
  (event) => {
    if (running() && event.ctrlKey) event.preventDefault();
  },
  { passive: false },
);

start.addEventListener('click', (event) => {
  if (Module.programState !== 'ready') return;
  startPoint = pointer.page.gamePoint(event.clientX, event.clientY);
  pointer.fingers = event.pointerType === 'touch';
  // Inside the click: browsers let sound start only in a gesture.
  try {
    Module.audioContext = new AudioContext();
  } catch (error) {
    console.warn('ポルメキア: no sound:', error);
  }
  Module.programState = 'running';
  start.hidden = true;
  Module.openProgramFolder();
  Module.callMain([]);
});

const program = document.createElement('script');
program.src = 'polmekia.js';
document.body.append(program);
