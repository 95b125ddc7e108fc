// From the title through the briefing into play with the mouse, and the figure following the
// mouse's motion (under pointer lock where the browser grants it).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { decodeInBrowser, desktopShot } from "./support/desktop.mjs";
import {
    clickGame,
    openGame,
    pagePoint,
    saveShot,
    startProgram,
    waitForCanvas,
} from "./support/game_page.mjs";
import {
    briefingButton,
    firstRunningFrames,
    settledFigure,
    titleButton,
    waitForFigureAt,
    waitForRisenTitle,
} from "./support/journey.mjs";

describe("a game with the mouse", () => {
    let game;
    let figure;
    before(async () => {
        game = await openGame();
    });
    after(() => game?.close());

    test("a click on the title's button shows the desktop's briefing", async () => {
        const { page } = game;
        const script = `wait 1350\nclick ${titleButton.x} ${titleButton.y}\nwait 3000\n`;
        const expected = await decodeInBrowser(page, await desktopShot(script));
        await startProgram(page);
        await waitForRisenTitle(page);
        await clickGame(page, titleButton.x, titleButton.y);
        await waitForCanvas(page, "the desktop's briefing", (frame) => {
            const { count, bounds } = frame.differences(expected);
            return count === 0 || `${count} pixels differ, within ${JSON.stringify(bounds)}`;
        });
        await saveShot(page, "briefing");
    });

    test("its start button leads into play with the figure where the desktop has it", async () => {
        const { page } = game;
        figure = await decodeInBrowser(page, await desktopShot(firstRunningFrames));
        await clickGame(page, briefingButton.x, briefingButton.y);
        await waitForFigureAt(page, figure, 200);
        await saveShot(page, "play");
    });

    test("the figure follows the mouse's motion, left and right", async () => {
        const { page } = game;
        // Motion is relative under pointer lock: the mouse goes on from where it is.
        let at = await pagePoint(page, briefingButton.x, briefingButton.y);
        const moved = async (dx) => {
            const from = at;
            at = { x: from.x + dx, y: from.y };
            for (let i = 1; i <= 10; ++i) await page.mouse.move(from.x + (dx * i) / 10, from.y);
            return settledFigure(page, figure);
        };
        // The first motion of a game measures from the window's left edge; after it, motion steers.
        const placed = await moved(2);
        const left = await moved(-120);
        assert.ok(left < placed - 20, `from ${placed} to ${left} going left`);
        const right = await moved(150);
        assert.ok(right > left + 20, `from ${left} to ${right} going right`);
    });
});
