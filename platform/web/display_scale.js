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

// The CSS offset nearest to `offset` that falls on a device pixel's edge.
export function onDevicePixel(offset, ratio) {
  const dpr = Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
  return Math.round(offset * dpr) / dpr;
}
