// The page's music as Chromium's decodeAudioData reads it: every rendering the build encoded
// decodes to exactly the rendering's frames, at its loudness, so a song's end falls where the
// desktop's does.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { servePage } from "../../scripts/page-server.mjs";
import { launchChromium } from "./support/browser.mjs";

const songs = process.env.POLMEKIA_DATA_FILES.split(",")
    .filter((name) => name.endsWith(".mid"))
    .map((name) => name.slice(0, -".mid".length));

let server;
let browser;
let page;

before(async () => {
    server = await servePage(process.env.POLMEKIA_PAGE_DIR);
    browser = await launchChromium();
    page = await browser.newPage();
    // Any answer gives the page the server's origin to fetch from.
    await page.goto(server.url);
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// The rendering's frames and the root mean square of its samples: 16-bit stereo, its data chunk
// last, as polmekia-music-wav writes it.
async function rendering(song) {
    const file = await readFile(join(process.env.POLMEKIA_MUSIC_DIR, `${song}.wav`));
    const data = file.indexOf("data", 12) + 8;
    let sum = 0;
    for (let at = data; at + 1 < file.length; at += 2)
        sum += file.readInt16LE(at) ** 2;
    const samples = (file.length - data) / 2;
    return { frames: samples / 2, rms: Math.sqrt(sum / samples) / 32768 };
}

for (const song of songs) {
    test(`music/${song}.mp3 decodes to the rendering's frames`, async () => {
        const expected = await rendering(song);
        const decoded = await page.evaluate(async (url) => {
            const bytes = await (await fetch(url)).arrayBuffer();
            const buffer = await new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
            let sum = 0;
            for (let channel = 0; channel < buffer.numberOfChannels; ++channel)
                for (const sample of buffer.getChannelData(channel))
                    sum += sample * sample;
            return {
                frames: buffer.length,
                channels: buffer.numberOfChannels,
                rms: Math.sqrt(sum / (buffer.length * buffer.numberOfChannels)),
            };
        }, `music/${song}.mp3`);
        assert.equal(decoded.channels, 2);
        assert.equal(decoded.frames, expected.frames);
        assert.ok(Math.abs(20 * Math.log10(decoded.rms / expected.rms)) < 0.5,
            `loudness ${decoded.rms} against the rendering's ${expected.rms}`);
    });
}
