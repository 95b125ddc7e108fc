// The About box over the title: opened from the Help menu or with Alt+/, closed with its OK
// button or with Escape, every way with every other.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { clickElement, openGame, saveShot, startProgram } from "./support/game_page.mjs";

const opening = {
    "the Help menu": async (page) => {
        await clickElement(
            page,
            page.getByRole("menubar").getByRole("menuitem", { name: "ﾍﾙﾌﾟ(H)" }),
        );
        const item = page.getByRole("menu").getByRole("menuitem", { name: /^ﾊﾞｰｼﾞｮﾝ情報\(A\)/ });
        await clickElement(page, item);
        // The popup closes with its choice.
        await page.getByRole("menu").waitFor({ state: "hidden" });
    },
    "Alt+/": (page) => page.keyboard.press("Alt+/"),
};
const closing = {
    "its OK button": (dialog) =>
        clickElement(dialog.page(), dialog.getByRole("button", { name: "OK" })),
    Escape: (dialog) => dialog.page().keyboard.press("Escape"),
};

describe("the About box", () => {
    let game;
    before(async () => {
        game = await openGame();
        await startProgram(game.page);
    });
    after(() => game?.close());

    const ways = Object.entries(opening).flatMap((opened) =>
        Object.entries(closing).map((closed) => [opened, closed]),
    );
    for (const [index, [[openName, open], [closeName, close]]] of ways.entries())
        test(`opens from ${openName} and closes with ${closeName}`, async () => {
            const { page } = game;
            const dialog = page.getByRole("dialog");
            await open(page);
            await dialog.waitFor({ state: "visible" });
            assert.equal(await dialog.getAttribute("aria-modal"), "true");
            assert.equal(await dialog.locator("img").count(), 1);
            const text = await dialog.innerText();
            assert.match(text, /ポルメキア Version 1\.1/);
            assert.match(text, /Copyright \(C\) 2026 Polmekia/);
            if (index === 0) await saveShot(page, "about");
            await close(dialog);
            await dialog.waitFor({ state: "hidden" });
        });

    test("left no error on the page", () => {
        assert.deepEqual(game.errors, []);
    });
});
