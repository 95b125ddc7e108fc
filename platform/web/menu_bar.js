// The main window's menu bar: its popups and items, opened by the mouse, by Alt with a
// mnemonic, and walked with the arrow keys, as a Win32 menu is. Choosing an item hands its
// command to `choose`.

// A label as Win32 shows it: "&x" underlines x and "&&" is "&". Returns the element's content
// and the mnemonic, upper case ('' for none).
export function labelParts(label) {
  const parts = [];
  let mnemonic = '';
  let plain = '';
  for (let i = 0; i < label.length; i += 1) {
    if (label[i] === '&' && i + 1 < label.length) {
      i += 1;
      if (label[i] !== '&') {
        if (plain) parts.push(plain);
        plain = '';
        parts.push({ underlined: label[i] });
        if (!mnemonic) mnemonic = label[i].toUpperCase();
        continue;
      }
    }
    plain += label[i];
  }
  if (plain) parts.push(plain);
  return { parts, mnemonic };
}

function labelled(element, label) {
  const { parts, mnemonic } = labelParts(label);
  for (const part of parts) {
    if (typeof part === 'string') {
      element.append(part);
    } else {
      const u = document.createElement('u');
      u.textContent = part.underlined;
      element.append(u);
    }
  }
  return mnemonic;
}

// The mnemonic a key press names: the letter or digit of its place on the keyboard, whatever
// the layout or Alt make it type.
export function keyMnemonic(event) {
  const match = /^(?:Key|Digit)([A-Z0-9])$/.exec(event.code || '');
  if (match) return match[1];
  return event.key && event.key.length === 1 ? event.key.toUpperCase() : '';
}

export class MenuBar {
  constructor(element, choose) {
    this.element = element;
    this.choose = choose;
    this.popups = [];
    this.openIndex = -1;
    this.enabled = true;
    document.addEventListener('mousedown', (event) => {
      if (this.isOpen() && !this.element.contains(event.target)) this.close();
    });
  }

  clear() {
    this.close();
    this.element.replaceChildren();
    this.popups = [];
  }

  addPopup(label) {
    const title = document.createElement('div');
    title.setAttribute('role', 'menuitem');
    title.setAttribute('aria-haspopup', 'menu');
    title.setAttribute('aria-expanded', 'false');
    title.className = 'menu-title';
    const mnemonic = labelled(title, label);
    const list = document.createElement('div');
    list.setAttribute('role', 'menu');
    list.className = 'menu-popup';
    list.hidden = true;
    const wrapper = document.createElement('div');
    wrapper.className = 'menu-slot';
    wrapper.append(title, list);
    this.element.append(wrapper);
    const popup = { title, list, mnemonic, items: [], selected: -1 };
    const index = this.popups.length;
    this.popups.push(popup);
    title.addEventListener('mousedown', (event) => {
      event.preventDefault();
      if (!this.enabled) return;
      if (this.openIndex === index) this.close();
      else this.open(index, false);
    });
    title.addEventListener('mouseenter', () => {
      if (this.isOpen() && this.openIndex !== index) this.open(index, false);
    });
  }

  addItem(label, command) {
    const popup = this.popups[this.popups.length - 1];
    if (!popup) return;
    const item = document.createElement('div');
    item.setAttribute('role', 'menuitem');
    item.className = 'menu-item';
    const mnemonic = labelled(item, label);
    const index = popup.items.length;
    popup.items.push({ element: item, mnemonic, command });
    popup.list.append(item);
    item.addEventListener('mouseenter', () => this.select(index));
    item.addEventListener('mouseup', () => this.chooseItem(index));
    item.addEventListener('click', () => this.chooseItem(index));
  }

  isOpen() {
    return this.openIndex >= 0;
  }

  open(index, selectFirst) {
    this.close();
    const popup = this.popups[index];
    if (!popup) return;
    this.openIndex = index;
    popup.title.classList.add('open');
    popup.title.setAttribute('aria-expanded', 'true');
    popup.list.hidden = false;
    this.select(selectFirst ? 0 : -1);
  }

  close() {
    const popup = this.popups[this.openIndex];
    this.openIndex = -1;
    if (!popup) return;
    popup.title.classList.remove('open');
    popup.title.setAttribute('aria-expanded', 'false');
    popup.list.hidden = true;
  }

  select(index) {
    const popup = this.popups[this.openIndex];
    if (!popup) return;
    popup.selected = index;
    popup.items.forEach((item, i) => item.element.classList.toggle('selected', i === index));
  }

  chooseItem(index) {
    const popup = this.popups[this.openIndex];
    const item = popup && popup.items[index];
    if (!item) return;
    this.close();
    this.choose(item.command);
  }

  // Alt with a popup's mnemonic opens it, its first item selected. True when one opened.
  openByMnemonic(event) {
    if (!this.enabled) return false;
    const mnemonic = keyMnemonic(event);
    const index = this.popups.findIndex((popup) => mnemonic && popup.mnemonic === mnemonic);
    if (index < 0) return false;
    this.open(index, true);
    return true;
  }

  // A key while a popup is open; the popup takes every key.
  handleKey(event) {
    const popup = this.popups[this.openIndex];
    if (!popup) return;
    const count = popup.items.length;
    switch (event.key) {
      case 'Escape':
        this.close();
        return;
      case 'ArrowDown':
        this.select(count ? (popup.selected + 1) % count : -1);
        return;
      case 'ArrowUp':
        this.select(count ? (popup.selected - 1 + count) % count : -1);
        return;
      case 'ArrowRight':
      case 'ArrowLeft': {
        const step = event.key === 'ArrowRight' ? 1 : this.popups.length - 1;
        this.open((this.openIndex + step) % this.popups.length, true);
        return;
      }
      case 'Enter':
        if (popup.selected >= 0) this.chooseItem(popup.selected);
        return;
      default: {
        const mnemonic = keyMnemonic(event);
        const index = popup.items.findIndex((item) => mnemonic && item.mnemonic === mnemonic);
        if (index >= 0) this.chooseItem(index);
        else if (event.altKey) this.openByMnemonic(event);
      }
    }
  }
}
