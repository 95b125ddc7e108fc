// The desktop's frame of the same moment: the host's polmekia-replay (POLMEKIA_REPLAY, the web
// build's host step builds it) runs a script in a folder of its own holding links to the data
// files (POLMEKIA_DATA_FILES, comma-separated, beside the replay); the browser's own decoder
// reads its PNG back, untouched by colour management.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { Frame } from "./game_page.mjs";

function required(name) {
    const value = process.env[name];
    if (!value)
        throw new Error(`${name} is not set: run the browser tests through ctest in the web build`);
    return value;
}

// The frame at the script's end, and the score file the run left (null where it wrote none).
// scoreFile, when given, is the score file's content before the run.
export async function desktopShot(script, { scoreFile } = {}) {
    const replay = required("POLMEKIA_REPLAY");
    const folder = await mkdtemp(join(tmpdir(), "polmekia-desktop-"));
    try {
        for (const name of required("POLMEKIA_DATA_FILES").split(","))
            await symlink(join(dirname(replay), name), join(folder, name));
        if (scoreFile !== undefined) await writeFile(join(folder, "score.dat"), scoreFile);
        await new Promise((resolve, reject) => {
            const child = execFile(replay, ["-"], { cwd: folder }, (error, stdout, stderr) =>
                error
                    ? reject(new Error(`polmekia-replay failed: ${error.message}\n${stderr}`))
                    : resolve(),
            );
            child.stdin.end(script + "shot frame.png\n");
        });
        const png = await readFile(join(folder, "frame.png"));
        const left = await readFile(join(folder, "score.dat"), "latin1").catch(() => null);
        return Object.assign(png, { scoreFile: left });
    } finally {
        await rm(folder, { recursive: true, force: true });
    }
}

export async function decodeInBrowser(page, png) {
    const { width, rgba } = await page.evaluate(async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }), {
            colorSpaceConversion: "none",
            premultiplyAlpha: "none",
        });
        const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return {
            width: bitmap.width,
            rgba: context.getImageData(0, 0, bitmap.width, bitmap.height).data,
        };
    }, png.toString("base64"));
    return new Frame(rgba, width);
}
