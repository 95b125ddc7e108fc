// How large the page shows the game: a whole number of device pixels per game pixel, so that
// every pixel is a sharp block of the same size, as near the window's own size as fits.

// For a window of `width` x `height` game pixels in a view of `viewWidth` x `viewHeight` CSS
// pixels at `ratio` device pixels per CSS pixel: `devicePixels` per game pixel and `cssScale`,
// CSS pixels per game pixel. The window's own size is a game pixel a CSS pixel, rounded to
// whole device pixels; where that does not fit, fewer, but never less than one device pixel:
// a view too small for that scrolls.
export function chooseScale(width, height, viewWidth, viewHeight, ratio) {
  const dpr = Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
  const fits = (devicePixels) =>
    (width * devicePixels) / dpr <= viewWidth && (height * devicePixels) / dpr <= viewHeight;
  let devicePixels = Math.max(1, Math.round(dpr));
  while (devicePixels > 1 && !fits(devicePixels)) devicePixels -= 1;
  return { devicePixels, cssScale: devicePixels / dpr };
}

// Layout places boxes in 1/64 CSS pixels, so an offset such as 0.8 CSS pixels (a device
// pixel at 1.25) lands beside the device pixel's edge and blends the canvas's edge rows. The
// CSS offset nearest to `offset` that is a whole number of layout units and of device pixels;
// at a ratio with no such step, the nearest device pixel's edge.
export function onDevicePixel(offset, ratio) {
  const dpr = Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
  for (let units = 1; units <= 64 * 64; ++units) {
    const devicePixels = (units / 64) * dpr;
    if (Math.abs(devicePixels - Math.round(devicePixels)) < 1e-9) {
      const step = units / 64;
      return Math.round(offset / step) * step;
    }
  }
  return Math.round(offset * dpr) / dpr;
}

// A box's CSS size rounded up to whole layout units, so that it clips nothing of what it holds.
export function inLayoutUnits(size) {
  return Math.ceil(size * 64 - 1e-6) / 64;
}
