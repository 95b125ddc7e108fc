// The page before and after the start click: the overlay, the menu bar and the window's title;
// the still title screen, pixel for pixel the desktop's; the sound's audio context, made by the
// click and running.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { decodeInBrowser, desktopShot } from "./support/desktop.mjs";
import {
    clientHeight,
    clientWidth,
    openGame,
    saveShot,
    startProgram,
    waitForCanvas,
    waitForProgramState,
} from "./support/game_page.mjs";

// The title's animation runs out on its 41st tick; the pointer rests at the corner.
const stillTitle = "wait 1350\n";

describe("the title", () => {
    let game;
    before(async () => {
        game = await openGame();
    });
    after(() => game?.close());

    test("waits behind the start overlay, which covers the canvas", async () => {
        const { page } = game;
        await waitForProgramState(page, "ready");
        assert.ok(await page.locator("#start").isVisible());
        const canvas = await page.evaluate(() => {
            const screen = document.getElementById("screen");
            return { width: screen.width, height: screen.height };
        });
        assert.deepEqual(canvas, { width: clientWidth, height: clientHeight });
        const canvasBox = await page.locator("#screen").boundingBox();
        const startBox = await page.locator("#start").boundingBox();
        assert.ok(
            startBox.x <= canvasBox.x &&
                startBox.y <= canvasBox.y &&
                startBox.x + startBox.width >= canvasBox.x + canvasBox.width &&
                startBox.y + startBox.height >= canvasBox.y + canvasBox.height,
            "the overlay covers the canvas",
        );
        assert.equal(await page.evaluate(() => globalThis.Module.audioContext), undefined);
        await saveShot(page, "overlay");
    });

    test("comes to rest as the desktop's frame, pixel for pixel", async () => {
        const { page, errors } = game;
        const expected = await decodeInBrowser(page, await desktopShot(stillTitle));
        await startProgram(page);
        assert.equal(await page.locator("#start").isVisible(), false);
        await waitForCanvas(page, "the desktop's still title", (frame) => {
            const { count, bounds } = frame.differences(expected);
            return count === 0 || `${count} pixels differ, within ${JSON.stringify(bounds)}`;
        });
        await saveShot(page, "title");
        assert.deepEqual(errors, []);
    });

    test("shows the main window's title and its menu bar above the canvas", async () => {
        const { page } = game;
        assert.equal(await page.title(), "ポルメキア");
        const menuBar = page.getByRole("menubar");
        assert.deepEqual(await menuBar.getByRole("menuitem").allTextContents(), [
            "ﾌｧｲﾙ(F)",
            "ﾍﾙﾌﾟ(H)",
        ]);
        const menuBox = await menuBar.boundingBox();
        const canvasBox = await page.locator("#screen").boundingBox();
        assert.ok(menuBox.y + menuBox.height <= canvasBox.y + 0.5, "the menu bar is above");
    });

    test("runs the audio context that the start click made", async () => {
        await game.page.waitForFunction(() => globalThis.Module.audioContext?.state === "running");
    });
});
