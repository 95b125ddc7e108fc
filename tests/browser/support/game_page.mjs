// The game's page in headless Chromium, served from the build's page folder by a server of its
// own, and the waits a test needs: the program's state, presented frames, what the canvas shows.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { servePage } from "../../../scripts/page-server.mjs";
import { launchChromium } from "./browser.mjs";

export const clientWidth = 534;
export const clientHeight = 541;

const sourceRoot = resolve(fileURLToPath(import.meta.url), "../../../..");
export const pageFolder = resolve(
    process.env.POLMEKIA_PAGE_DIR ?? join(sourceRoot, "build/web/page"),
);

// Long enough for a whole game on a busy machine; a wait that needs it has failed anyway.
const patience = 120_000;

// Opens the page in a browser of its own. contextOptions go to the browser context (viewport,
// hasTouch, isMobile); close() ends the browser and the server, whatever state they are in.
export async function openGame(contextOptions = {}) {
    if (!existsSync(join(pageFolder, "index.html")))
        throw new Error(`no page in ${pageFolder}: cmake --workflow --preset web builds it`);
    const server = await servePage(pageFolder);
    let browser;
    try {
        browser = await launchChromium();
        const context = await browser.newContext({
            viewport: { width: 800, height: 700 },
            ...contextOptions,
        });
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(error.message));
        page.on("console", (message) => {
            if (message.type() === "error") errors.push(message.text());
        });
        await page.goto(server.url);
        return {
            page,
            context,
            errors,
            url: server.url,
            close: async () => {
                await browser.close();
                await server.close();
            },
        };
    } catch (error) {
        await browser?.close();
        await server.close();
        throw error;
    }
}

export function waitForProgramState(page, state) {
    return page.waitForFunction((wanted) => globalThis.Module?.programState === wanted, state, {
        timeout: patience,
    });
}

// Waits until count more frames than now have reached the canvas.
export async function waitForFrames(page, count) {
    const now = await page.evaluate(() => globalThis.Module.presentedFrames);
    await page.waitForFunction(
        (target) => globalThis.Module.presentedFrames >= target,
        now + count,
        {
            timeout: patience,
            polling: "raf",
        },
    );
}

// The overlay's click, near its top left corner, so the pointer rests where no button of the
// title passes.
export async function startProgram(page, { tap = false } = {}) {
    await waitForProgramState(page, "ready");
    const start = page.locator("#start");
    if (tap) await start.tap({ position: { x: 2, y: 2 } });
    else await start.click({ position: { x: 2, y: 2 } });
    await waitForProgramState(page, "running");
}

// Where a client pixel of the game lies on the page, in CSS pixels: its centre.
export async function pagePoint(page, x, y) {
    const box = await page.locator("#screen").boundingBox();
    return {
        x: box.x + ((x + 0.5) * box.width) / clientWidth,
        y: box.y + ((y + 0.5) * box.height) / clientHeight,
    };
}

export async function clickGame(page, x, y) {
    const point = await pagePoint(page, x, y);
    await page.mouse.click(point.x, point.y);
}

// A click on an element's middle by the mouse alone: under pointer lock the browser's own hit
// test sees only the locked element, and the page passes the click to what lies under its
// pointer, which has followed the mouse's motion.
export async function clickElement(page, locator) {
    const box = await locator.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// The canvas's backing store as RGBA bytes, row by row, and the count of frames presented when
// it was read.
export async function canvasPixels(page) {
    const { rgba, presented } = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const context = canvas.getContext("2d");
        return {
            rgba: context.getImageData(0, 0, canvas.width, canvas.height).data,
            presented: globalThis.Module.presentedFrames,
        };
    });
    const frame = new Frame(rgba);
    frame.presented = presented;
    return frame;
}

export class Frame {
    constructor(rgba, width = clientWidth) {
        this.rgba = rgba;
        this.width = width;
        this.height = rgba.length / 4 / width;
    }
    // 0xRRGGBB
    pixel(x, y) {
        const i = (y * this.width + x) * 4;
        return (this.rgba[i] << 16) | (this.rgba[i + 1] << 8) | this.rgba[i + 2];
    }
    // How many pixels of the box differ from other's (both opaque), and the box that holds them.
    differences(other, box = { left: 0, top: 0, right: this.width, bottom: this.height }) {
        let count = 0;
        const bounds = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
        for (let y = box.top; y < box.bottom; ++y)
            for (let x = box.left; x < box.right; ++x)
                if (this.pixel(x, y) !== other.pixel(x, y)) {
                    ++count;
                    bounds.left = Math.min(bounds.left, x);
                    bounds.top = Math.min(bounds.top, y);
                    bounds.right = Math.max(bounds.right, x + 1);
                    bounds.bottom = Math.max(bounds.bottom, y + 1);
                }
        return { count, bounds };
    }
}

// Waits, a presented frame at a time, until the canvas shows a frame that accepts; resolves to
// it. On giving up the error says what the last frame was found to be.
export async function waitForCanvas(page, what, accepts) {
    const deadline = Date.now() + patience;
    for (;;) {
        const frame = await canvasPixels(page);
        const verdict = accepts(frame);
        if (verdict === true) return frame;
        const next = await page
            .waitForFunction(
                (count) => globalThis.Module.presentedFrames > count,
                frame.presented,
                {
                    timeout: Math.max(1, deadline - Date.now()),
                    polling: "raf",
                },
            )
            .then(
                () => true,
                () => false,
            );
        if (!next) throw new Error(`the canvas never showed ${what}: ${verdict}`);
    }
}

// A picture of the whole page, for people, into POLMEKIA_E2E_SHOTS when it names a folder.
export async function saveShot(page, name) {
    const folder = process.env.POLMEKIA_E2E_SHOTS;
    if (!folder) return;
    mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: join(folder, `browser-${name}.png`) });
}
