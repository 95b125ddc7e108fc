// On a touch screen: taps start the program and lead into play, and a finger's drag steers the
// figure as the mouse's motion does.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { decodeInBrowser, desktopShot } from "./support/desktop.mjs";
import { openGame, pagePoint, saveShot, startProgram } from "./support/game_page.mjs";
import {
    clickIntoPlay,
    firstRunningFrames,
    settledFigure,
    waitForFigureAt,
} from "./support/journey.mjs";

async function tap(page, x, y) {
    const point = await pagePoint(page, x, y);
    await page.touchscreen.tap(point.x, point.y);
}

describe("a game by touch", () => {
    let game;
    let figure;
    before(async () => {
        game = await openGame({
            hasTouch: true,
            isMobile: true,
            viewport: { width: 600, height: 800 },
        });
    });
    after(() => game?.close());

    test("taps lead from the overlay through the briefing into play", async () => {
        const { page } = game;
        figure = await decodeInBrowser(page, await desktopShot(firstRunningFrames));
        await startProgram(page, { tap: true });
        await clickIntoPlay(page, tap);
        await waitForFigureAt(page, figure, 200);
    });

    test("a drag steers the figure, left and right", async () => {
        const { page } = game;
        const touch = await page.context().newCDPSession(page);
        // One finger from the canvas's middle row, dx game pixels along it, then lifted.
        const dragged = async (fromX, dx) => {
            const from = await pagePoint(page, fromX, 300);
            const to = await pagePoint(page, fromX + dx, 300);
            await touch.send("Input.dispatchTouchEvent", {
                type: "touchStart",
                touchPoints: [from],
            });
            for (let i = 1; i <= 10; ++i)
                await touch.send("Input.dispatchTouchEvent", {
                    type: "touchMove",
                    touchPoints: [{ x: from.x + ((to.x - from.x) * i) / 10, y: from.y }],
                });
            await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
            return settledFigure(page, figure);
        };
        // The first motion of a game measures from the window's left edge; after it, motion steers.
        const placed = await dragged(267, 2);
        const left = await dragged(400, -120);
        assert.ok(left < placed - 20, `from ${placed} to ${left} dragging left`);
        const right = await dragged(100, 150);
        assert.ok(right > left + 20, `from ${left} to ${right} dragging right`);
        await saveShot(page, "touch");
        assert.deepEqual(game.errors, []);
    });
});
