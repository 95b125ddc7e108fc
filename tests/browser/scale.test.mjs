// The canvas on screens of several densities and sizes where the game fits: each game pixel
// is shown as a sharp square block of a whole number of device pixels, every block of the
// same size and of the pixel's own colour.
import assert from "node:assert/strict";
import { test } from "node:test";
import { decodeInBrowser } from "./support/desktop.mjs";
import {
    canvasPixels,
    clientHeight,
    clientWidth,
    openGame,
    startProgram,
} from "./support/game_page.mjs";
import { waitForRisenTitle } from "./support/journey.mjs";

for (const { deviceScaleFactor, width, height } of [
    { deviceScaleFactor: 1, width: 800, height: 700 },
    { deviceScaleFactor: 1, width: 1400, height: 1300 },
    { deviceScaleFactor: 1.25, width: 900, height: 800 },
    { deviceScaleFactor: 1.5, width: 900, height: 800 },
    { deviceScaleFactor: 2, width: 800, height: 700 },
    { deviceScaleFactor: 3, width: 600, height: 800 },
]) {
    test(`${width} x ${height} CSS pixels at ${deviceScaleFactor} device pixels each`, async () => {
        const game = await openGame({ viewport: { width, height }, deviceScaleFactor });
        try {
            const { page } = game;
            await startProgram(page);
            await waitForRisenTitle(page);
            const box = await page.locator("#screen").boundingBox();
            const block = (box.width * deviceScaleFactor) / clientWidth;
            // Layout positions come in 1/64 CSS pixels.
            assert.ok(Math.abs(block - Math.round(block)) < 0.02, `${block} device pixels across`);
            assert.ok(
                Math.abs((box.height * deviceScaleFactor) / clientHeight - block) < 0.02,
                `${block} across, ${(box.height * deviceScaleFactor) / clientHeight} down`,
            );
            const size = Math.round(block);
            assert.ok(size >= 1);
            const frame = await canvasPixels(page);
            const shown = await decodeInBrowser(page, await page.screenshot({ scale: "device" }));
            // Device pixels unlike their game pixel with the canvas's top left corner at (left,
            // top) on the screen.
            const unlike = (left, top) => {
                let count = 0;
                for (let y = 0; y < clientHeight * size; ++y)
                    for (let x = 0; x < clientWidth * size; ++x)
                        if (
                            shown.pixel(left + x, top + y) !==
                            frame.pixel(Math.floor(x / size), Math.floor(y / size))
                        )
                            ++count;
                return count;
            };
            // Layout may round the canvas's place to the device pixel beside the one its box
            // gives.
            let wrong = Infinity;
            for (const dy of [-1, 0, 1])
                for (const dx of [-1, 0, 1])
                    wrong = Math.min(
                        wrong,
                        unlike(
                            Math.round(box.x * deviceScaleFactor) + dx,
                            Math.round(box.y * deviceScaleFactor) + dy,
                        ),
                    );
            assert.equal(wrong, 0, `${wrong} device pixels not their game pixel's colour`);
        } finally {
            await game.close();
        }
    });
}
