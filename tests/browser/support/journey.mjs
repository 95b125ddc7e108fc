// The way through the game that the browser tests take, and how they see on the canvas where
// it has got to: the briefing's button, the figure, the result screen.
import { clickGame, waitForCanvas, waitForFrames } from "./game_page.mjs";

// Where the tests click: the title's button once it has risen, the briefing's start button
// (the result screen's retry button lies there too).
export const titleButton = { x: 265, y: 334 };
export const briefingButton = { x: 265, y: 390 };

// The desktop's script to the first frames of play: the figure at x = 200, no piece near it.
export const firstRunningFrames =
    `wait 1350\nclick ${titleButton.x} ${titleButton.y}\nwait 3000\n` +
    `click ${briefingButton.x} ${briefingButton.y}\nwait 2400\n`;

// The figure's box in the desktop's frame of firstRunningFrames.
const figureBox = { x: 200, y: 400, width: 68, height: 59 };

// The figure's left edge in frame: the place that holds most of the figure's own pixels (those
// not black in the reference frame of firstRunningFrames), or null where none holds 80 %.
export function findFigure(frame, reference) {
    let best = null;
    let bestShare = 0.8;
    for (let left = 0; left <= 500; ++left) {
        let own = 0;
        let equal = 0;
        for (let dy = 0; dy < figureBox.height; ++dy)
            for (let dx = 0; dx < figureBox.width && left + dx < frame.width; ++dx) {
                const colour = reference.pixel(figureBox.x + dx, figureBox.y + dy);
                if (colour === 0) continue;
                ++own;
                if (frame.pixel(left + dx, figureBox.y + dy) === colour) ++equal;
            }
        if (own > 0 && equal / own > bestShare) {
            best = left;
            bestShare = equal / own;
        }
    }
    return best;
}

export function waitForFigureAt(page, reference, x) {
    return waitForCanvas(page, `the figure at x = ${x}`, (frame) => {
        const found = findFigure(frame, reference);
        return found === x || `the figure at ${found}`;
    });
}

// Where the figure is once a few frames have passed since the last motion.
export async function settledFigure(page, reference) {
    await waitForFrames(page, 3);
    const frame = await waitForCanvas(
        page,
        "the figure",
        (shown) => findFigure(shown, reference) !== null || "none",
    );
    return findFigure(frame, reference);
}

// The title's button has risen to its place, {100, 294, 430, 374}: its white outline is there.
export function waitForRisenTitle(page) {
    return waitForCanvas(
        page,
        "the risen title",
        (frame) =>
            [
                [100, 294],
                [429, 294],
                [100, 373],
                [429, 373],
            ].every(([x, y]) => frame.pixel(x, y) === 0xffffff) || "still rising",
    );
}

// The briefing's start button is drawn, white-edged, once its animation has run out; only then
// does it take a click.
export function waitForBriefingButton(page) {
    return waitForCanvas(
        page,
        "the briefing's button",
        (frame) =>
            (frame.pixel(100, 390) === 0xffffff && frame.pixel(250, 350) === 0xffffff) ||
            "not drawn",
    );
}

// From the title, once risen, into play, by clicks (or taps) on the canvas.
export async function clickIntoPlay(page, click = clickGame) {
    await waitForRisenTitle(page);
    await click(page, titleButton.x, titleButton.y);
    await waitForBriefingButton(page);
    await click(page, briefingButton.x, briefingButton.y);
}

// The desktop's script from start-up to the first game's result screen, unsteered.
export const firstGame =
    `wait 1350\nclick ${titleButton.x} ${titleButton.y}\nwait 3000\n` +
    `click ${briefingButton.x} ${briefingButton.y}\nwait 25000\n`;
// Then the retry button, and the second game to its result screen.
export const retry = `click ${briefingButton.x} ${briefingButton.y}\nwait 25000\n`;
