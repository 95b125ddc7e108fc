// The pointer on the page. As on the desktop, the program holds the pointer only while it hides
// it (during play): then the page locks the browser's pointer, which reports only motion, and
// the program's pointer is the backend's own, moved by that motion and put anywhere by
// SetCursorPos. The click that starts a game, a user's gesture, takes the lock; the program
// showing its pointer again gives it back. Where the lock is refused or lost, the browser's
// pointer is used where it is, and a hint asks for a click to lock it again. Otherwise the
// browser's pointer is the program's, where it is. A finger's drag moves the pointer as motion
// does, and a tap clicks where it lands.

const tapDistance = 10; // CSS pixels a finger may wander and still tap

export class Pointer {
  // page: { module, frame, hint, gameScale(), gamePoint(clientX, clientY), wake(), running(),
  //         dismissMenu(): closes an open menu, true when one was open }
  constructor(page) {
    this.page = page;
    this.hidden = false;
    this.buttonDown = false;
    this.touch = null;
    const { frame } = page;
    document.addEventListener('pointerlockchange', () => this.showHint());
    document.addEventListener('pointerlockerror', () => this.showHint());
    document.addEventListener('mousemove', (event) => this.moved(event));
    frame.addEventListener('mousedown', (event) => this.pressed(event));
    document.addEventListener('mouseup', (event) => this.released(event));
    frame.addEventListener('touchstart', (event) => this.touchStarted(event), { passive: false });
    frame.addEventListener('touchmove', (event) => this.touchMoved(event), { passive: false });
    frame.addEventListener('touchend', (event) => this.touchEnded(event), { passive: false });
    frame.addEventListener('touchcancel', () => (this.touch = null));
    frame.addEventListener('contextmenu', (event) => event.preventDefault());
    // A button let go outside the browser's window is never reported: it is let go on leaving.
    window.addEventListener('blur', () => this.released({ button: 0 }));
  }

  locked() {
    return document.pointerLockElement === this.page.frame;
  }

  // Browsers grant the lock only soon after a user's gesture: the program hides its pointer
  // while it handles the click that starts a game, and a click on the page asks again.
  lock() {
    const { frame } = this.page;
    if (this.locked() || !this.hidden || !this.fingersAway() || !frame.requestPointerLock) return;
    try {
      const asked = frame.requestPointerLock();
      if (asked && asked.catch) asked.catch(() => this.showHint());
    } catch (error) {
      this.showHint();
    }
  }

  unlock() {
    if (this.locked()) document.exitPointerLock();
  }

  fingersAway() {
    return !this.fingers;
  }

  // The hint shows while the program holds the pointer and the browser does not.
  showHint() {
    this.page.hint.hidden = !this.page.running() || !this.hidden || this.locked() || this.fingers;
  }

  setHidden(hidden) {
    this.hidden = hidden;
    this.page.frame.classList.toggle('cursor-hidden', hidden);
    if (hidden) this.lock();
    else this.unlock();
    this.showHint();
  }

  post(call, ...args) {
    if (!this.page.running()) return;
    this.page.module[call](...args);
    this.page.wake();
  }

  moved(event) {
    if (this.fingers) {
      this.fingers = false;
      this.showHint();
    }
    if (this.locked()) {
      const scale = this.page.gameScale();
      this.post('_web_pointer_by', event.movementX / scale, event.movementY / scale);
    } else if (this.page.frame.contains(event.target)) {
      const point = this.page.gamePoint(event.clientX, event.clientY);
      this.post('_web_pointer_at', point.x, point.y);
    }
  }

  // A press on the game that closes an open menu is the menu's, as on the desktop.
  pressed(event) {
    if (event.button !== 0 || !this.page.running()) return;
    const onGame = this.locked() || event.target.tagName === 'CANVAS';
    if (!onGame || this.page.dismissMenu()) {
      this.lock();
      return;
    }
    if (!this.locked()) {
      this.lock();
      const point = this.page.gamePoint(event.clientX, event.clientY);
      this.post('_web_pointer_at', point.x, point.y);
    }
    event.preventDefault();
    this.buttonDown = true;
    this.post('_web_left_button', 1);
  }

  released(event) {
    if (event.button !== 0 || !this.buttonDown) return;
    this.buttonDown = false;
    this.post('_web_left_button', 0);
  }

  touchStarted(event) {
    const finger = event.changedTouches[0];
    if (!finger || !this.page.running() || this.touch) return;
    event.preventDefault();
    this.fingers = true;
    this.unlock();
    this.showHint();
    this.touch = {
      id: finger.identifier,
      startX: finger.clientX,
      startY: finger.clientY,
      lastX: finger.clientX,
      lastY: finger.clientY,
      moved: false,
    };
  }

  finger(event) {
    if (!this.touch) return null;
    return [...event.changedTouches].find((touch) => touch.identifier === this.touch.id) || null;
  }

  touchMoved(event) {
    const finger = this.finger(event);
    if (!finger) return;
    event.preventDefault();
    const { touch } = this;
    const scale = this.page.gameScale();
    this.post('_web_pointer_by', (finger.clientX - touch.lastX) / scale,
              (finger.clientY - touch.lastY) / scale);
    touch.lastX = finger.clientX;
    touch.lastY = finger.clientY;
    if (Math.hypot(finger.clientX - touch.startX, finger.clientY - touch.startY) > tapDistance)
      touch.moved = true;
  }

  // A tap on the page's own elements (the menu bar, the About box) is theirs: the touch's own
  // click was kept back with the page's scrolling and zooming.
  touchEnded(event) {
    const finger = this.finger(event);
    if (!finger) return;
    event.preventDefault();
    const { moved, startX, startY } = this.touch;
    this.touch = null;
    if (moved) return;
    const target = document.elementFromPoint(startX, startY);
    if (!target || target.tagName !== 'CANVAS') {
      if (target) {
        target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
        target.click();
      }
      return;
    }
    if (this.page.dismissMenu()) return;
    const point = this.page.gamePoint(startX, startY);
    this.post('_web_pointer_at', point.x, point.y);
    this.post('_web_left_button', 1);
    this.post('_web_left_button', 0);
  }
}
