// The page's figures in headless Chromium on this machine, served from localhost by the page's
// own server: the download's size, gzipped, without the music and of the music; the time from
// navigation to the first frame, the start click made as soon as the overlay shows; frames
// presented a second (the game presents one a tick) on the title and in play; and the long
// tasks (over 50 ms, which is all the browser's longtask entries report) through loading, the
// title and play.
//   node bench/page-figures.mjs [PAGE_DIR] [RUNS]   (default build/web/page, 5 runs)
// Needs the browser tests' packages: scripts/install-deps.sh web.
import { readdir, readFile } from "node:fs/promises";
import { join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { servePage } from "../scripts/page-server.mjs";
import { launchChromium } from "../tests/browser/support/browser.mjs";

const sourceRoot = resolve(fileURLToPath(import.meta.url), "../..");
const folder = resolve(process.argv[2] ?? join(sourceRoot, "build/web/page"));
const runs = Number(process.argv[3] ?? 5);
const longTaskLimit = 50;

async function filesUnder(directory) {
    const found = [];
    for (const entry of await readdir(directory, { withFileTypes: true })) {
        const path = join(directory, entry.name);
        if (entry.isDirectory()) found.push(...(await filesUnder(path)));
        else if (entry.isFile()) found.push(path);
    }
    return found;
}

// Bytes as served and as gzip -9 sends them, the music (music/) apart from the rest.
async function downloadSizes() {
    const sizes = {
        page: { raw: 0, gzipped: 0, files: [] },
        music: { raw: 0, gzipped: 0, files: [] },
    };
    for (const path of await filesUnder(folder)) {
        const name = relative(folder, path);
        const bytes = await readFile(path);
        const part = name.startsWith("music/") ? sizes.music : sizes.page;
        const gzipped = gzipSync(bytes, { level: 9 }).length;
        part.raw += bytes.length;
        part.gzipped += gzipped;
        part.files.push({ name, raw: bytes.length, gzipped });
    }
    return sizes;
}

// Marks the page's moments on its clock (milliseconds since navigation began): the start click,
// the first rendering of the page that follows a presented frame, and every long task.
function watchPage() {
    const marks = (globalThis.benchMarks = { longTasks: [] });
    const poll = () => {
        if ((globalThis.Module?.presentedFrames ?? 0) > 0) marks.firstFrame = performance.now();
        else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
    document.addEventListener(
        "pointerdown",
        (event) => {
            if (event.target.id === "start") marks.click ??= performance.now();
        },
        true,
    );
    new PerformanceObserver((list) => {
        for (const task of list.getEntries())
            marks.longTasks.push({ start: task.startTime, duration: task.duration });
    }).observe({ type: "longtask", buffered: true });
}

async function openFresh(browser, url) {
    const context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    const page = await context.newPage();
    await page.addInitScript(watchPage);
    await page.goto(url);
    await page.waitForFunction(() => globalThis.Module?.programState === "ready", null, {
        polling: "raf",
        timeout: 60_000,
    });
    const ready = await page.evaluate(() => performance.now());
    await page.click("#start", { position: { x: 2, y: 2 } });
    await page.waitForFunction(() => globalThis.benchMarks.firstFrame !== undefined, null, {
        timeout: 60_000,
    });
    return { context, page, ready };
}

// Frames presented over seconds, on the page's clock.
async function frameRate(page, seconds) {
    return page.evaluate(
        (milliseconds) =>
            new Promise((done) => {
                const from = { frames: globalThis.Module.presentedFrames, at: performance.now() };
                setTimeout(() => {
                    const frames = globalThis.Module.presentedFrames - from.frames;
                    done((frames * 1000) / (performance.now() - from.at));
                }, milliseconds);
            }),
        seconds * 1000,
    );
}

async function clickGame(page, x, y) {
    const box = await page.locator("#screen").boundingBox();
    await page.mouse.click(
        box.x + ((x + 0.5) * box.width) / 534,
        box.y + ((y + 0.5) * box.height) / 541,
    );
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
const ms = (value) => `${Math.round(value)} ms`;

const sizes = await downloadSizes();
const server = await servePage(folder);
const browser = await launchChromium();
try {
    const starts = [];
    for (let run = 0; run < runs; ++run) {
        const { context, page, ready } = await openFresh(browser, server.url);
        const marks = await page.evaluate(() => globalThis.benchMarks);
        starts.push({ ready, click: marks.click, firstFrame: marks.firstFrame });
        await context.close();
    }

    // One more page for the running figures: the title, then play, left alone.
    const { context, page } = await openFresh(browser, server.url);
    const titleRate = await frameRate(page, 5);
    await clickGame(page, 265, 334);
    await page.waitForFunction(() => {
        const pixel = document
            .getElementById("screen")
            .getContext("2d")
            .getImageData(100, 390, 1, 1).data;
        return pixel[0] === 255 && pixel[1] === 255 && pixel[2] === 255;
    });
    await clickGame(page, 265, 390);
    const playRate = await frameRate(page, 5);
    const marks = await page.evaluate(() => globalThis.benchMarks);
    await context.close();

    const longest = (tasks) => tasks.reduce((most, task) => Math.max(most, task.duration), 0);
    const loading = marks.longTasks.filter((task) => task.start < marks.click);
    const running = marks.longTasks.filter((task) => task.start >= marks.click);
    const longTasks = (tasks) =>
        tasks.length === 0 ? "none" : `${tasks.length}, the longest ${ms(longest(tasks))}`;

    console.log(
        `Chromium ${browser.version()}, ${runs} fresh loads of ${server.url} from ${folder}`,
    );
    console.log("");
    console.log("| figure | value | target |");
    console.log("|---|---|---|");
    console.log(
        `| download without the music, gzipped | ${kB(sizes.page.gzipped)} (${kB(sizes.page.raw)} as files) | at most 1 MB |`,
    );
    console.log(
        `| the music, gzipped | ${kB(sizes.music.gzipped)} (${kB(sizes.music.raw)} as files) | |`,
    );
    console.log(
        `| overlay shown (programState ready), median | ${ms(median(starts.map((s) => s.ready)))} | |`,
    );
    console.log(`| start click made, median | ${ms(median(starts.map((s) => s.click)))} | |`);
    console.log(
        `| first frame on the canvas, median | ${ms(median(starts.map((s) => s.firstFrame)))} | at most 1.5 s |`,
    );
    console.log(
        `| first frame, slowest of the ${runs} | ${ms(Math.max(...starts.map((s) => s.firstFrame)))} | |`,
    );
    console.log(`| frames a second, title, 5 s | ${titleRate.toFixed(1)} | 33.3 |`);
    console.log(`| frames a second, play, 5 s | ${playRate.toFixed(1)} | 33.3 |`);
    console.log(
        `| tasks over ${longTaskLimit} ms while loading (before the click) | ${longTasks(loading)} | none |`,
    );
    console.log(
        `| tasks over ${longTaskLimit} ms from the click through 5 s of title and 5 s of play | ${longTasks(running)} | none |`,
    );
    console.log("");
    console.log("| file | bytes | gzipped |");
    console.log("|---|---|---|");
    for (const file of [...sizes.page.files, ...sizes.music.files].sort((a, b) => b.raw - a.raw))
        console.log(`| ${file.name} | ${file.raw} | ${file.gzipped} |`);
} finally {
    await browser.close();
    await server.close();
}
