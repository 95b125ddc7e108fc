// The best score survives a reload: the page keeps the score file in IndexedDB. Unsteered, two
// games on a fresh page end on the desktop's two result screens; after a reload the first game
// ends on the desktop's result screen for a score file holding the second's best, which the
// fresh first game's does not show.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { decodeInBrowser, desktopShot } from "./support/desktop.mjs";
import {
    clickGame,
    openGame,
    saveShot,
    startProgram,
    waitForCanvas,
} from "./support/game_page.mjs";
import { briefingButton, clickIntoPlay, firstGame, retry } from "./support/journey.mjs";

function waitForDesktopFrame(page, what, expected) {
    return waitForCanvas(page, what, (frame) => {
        const { count, bounds } = frame.differences(expected);
        return count === 0 || `${count} pixels differ, within ${JSON.stringify(bounds)}`;
    });
}

describe("the best score", () => {
    let game;
    let firstResult;
    let secondShot;
    before(async () => {
        game = await openGame();
    });
    after(() => game?.close());

    test("two games on a fresh page end on the desktop's result screens", async () => {
        const { page } = game;
        firstResult = await decodeInBrowser(page, await desktopShot(firstGame));
        secondShot = await desktopShot(firstGame + retry);
        const secondResult = await decodeInBrowser(page, secondShot);
        assert.ok(secondShot.scoreFile, "the desktop's games leave a score file");
        await startProgram(page);
        await clickIntoPlay(page);
        await waitForDesktopFrame(page, "the first game's result", firstResult);
        await clickGame(page, briefingButton.x, briefingButton.y);
        await waitForDesktopFrame(page, "the second game's result", secondResult);
    });

    test("after a reload the first game shows the best score kept before it", async () => {
        const { page } = game;
        const kept = await decodeInBrowser(
            page,
            await desktopShot(firstGame, { scoreFile: secondShot.scoreFile }),
        );
        assert.notEqual(kept.differences(firstResult).count, 0, "the kept best shows");
        await page.reload();
        await startProgram(page);
        await clickIntoPlay(page);
        await waitForDesktopFrame(page, "the result with the kept best", kept);
        await saveShot(page, "result");
        assert.deepEqual(game.errors, []);
    });
});
