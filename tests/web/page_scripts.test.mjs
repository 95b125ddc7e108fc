// The page's rules that need no page, under node: how large it shows the game, and how it reads
// menu labels and mnemonics.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chooseScale, inLayoutUnits, onDevicePixel } from '../../platform/web/display_scale.js';
import { keyMnemonic, labelParts } from '../../platform/web/menu_bar.js';

// The main window: its client area and the menu bar above it.
const width = 534;
const height = 561;

test('the game is shown in whole device pixels per game pixel, as large as fits', () => {
  const cases = [
    // view width, height, device pixel ratio -> device pixels per game pixel
    { view: [1280, 800], ratio: 1, devicePixels: 1 },
    { view: [1280, 800], ratio: 2, devicePixels: 2 },
    { view: [1280, 800], ratio: 1.25, devicePixels: 1 },
    { view: [1280, 800], ratio: 1.5, devicePixels: 2 },
    { view: [1280, 800], ratio: 3, devicePixels: 3 },
    { view: [1280, 600], ratio: 3, devicePixels: 3 }, // 187 CSS pixels tall: fits
    { view: [390, 844], ratio: 3, devicePixels: 2 }, // a phone: 356 CSS pixels wide
    { view: [375, 667], ratio: 2, devicePixels: 1 },
    { view: [360, 640], ratio: 1.5, devicePixels: 1 },
    { view: [534, 561], ratio: 1, devicePixels: 1 }, // exactly the window
    { view: [1280, 800], ratio: 0, devicePixels: 1 }, // no ratio known: one
    { view: [1280, 800], ratio: NaN, devicePixels: 1 },
  ];
  for (const { view, ratio, devicePixels } of cases) {
    const chosen = chooseScale(width, height, view[0], view[1], ratio);
    const name = `${view} at ${ratio}`;
    assert.equal(chosen.devicePixels, devicePixels, name);
    const dpr = Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
    assert.ok(Math.abs(chosen.cssScale * dpr - devicePixels) < 1e-9, name);
    assert.ok(width * chosen.cssScale <= view[0] && height * chosen.cssScale <= view[1], name);
  }
});

test('a view too small for one device pixel a game pixel still gets one, and scrolls', () => {
  for (const [viewWidth, viewHeight, ratio] of [[300, 500, 1], [500, 300, 1], [200, 200, 0.75], [0, 0, 2]]) {
    const chosen = chooseScale(width, height, viewWidth, viewHeight, ratio);
    assert.equal(chosen.devicePixels, 1, `${viewWidth} x ${viewHeight} at ${ratio}`);
    assert.equal(chosen.cssScale, 1 / ratio);
  }
});

test('offsets fall on device pixels', () => {
  assert.equal(onDevicePixel(10.3, 1), 10);
  assert.equal(onDevicePixel(10.3, 2), 10.5);
  // At 1.25 a device pixel is 0.8 CSS pixels, which layout cannot place: 4 CSS pixels can.
  assert.equal(onDevicePixel(10.3, 1.25), 12);
  assert.equal(onDevicePixel(9.9, 1.25), 8);
  assert.equal(onDevicePixel(10.3, 1.5), 10);
  assert.equal(onDevicePixel(10.3, 1.75), 12);
  assert.equal(onDevicePixel(7, NaN), 7);
});

test('a box keeps room for all it holds in layout units', () => {
  assert.equal(inLayoutUnits(427.2), 427.203125);
  assert.equal(inLayoutUnits(534), 534);
});

test('labels show their mnemonic as the desktop does', () => {
  const cases = [
    ['ﾌｧｲﾙ(&F)', ['ﾌｧｲﾙ(', { underlined: 'F' }, ')'], 'F'],
    ['ﾊﾞｰｼﾞｮﾝ情報(&A) ...', ['ﾊﾞｰｼﾞｮﾝ情報(', { underlined: 'A' }, ') ...'], 'A'],
    ['&x then &y', [{ underlined: 'x' }, ' then ', { underlined: 'y' }], 'X'],
    ['R&&D', ['R&D'], ''],
    ['trailing&', ['trailing&'], ''],
    ['', [], ''],
  ];
  for (const [label, parts, mnemonic] of cases) {
    assert.deepEqual(labelParts(label), { parts, mnemonic }, label);
  }
});

test('a key names a mnemonic by its place, whatever it types', () => {
  const cases = [
    [{ code: 'KeyF', key: 'f' }, 'F'],
    [{ code: 'KeyF', key: 'ƒ' }, 'F'], // Option+F on a Mac
    [{ code: 'KeyH', key: 'く' }, 'H'], // a kana layout
    [{ code: 'Digit1', key: '!' }, '1'],
    [{ code: 'Slash', key: '?' }, '?'],
    [{ code: 'Escape', key: 'Escape' }, ''],
    [{ key: 'x' }, 'X'],
  ];
  for (const [event, mnemonic] of cases) assert.equal(keyMnemonic(event), mnemonic, event.code);
});
