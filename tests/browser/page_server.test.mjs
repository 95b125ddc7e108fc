// The page's server: each file with the type the browser needs, nothing outside its folder, and
// sound answers to requests it does not serve; Chromium compiles its WebAssembly as it arrives.
import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { servePage } from "../../scripts/page-server.mjs";
import { launchChromium } from "./support/browser.mjs";

let folder;
let server;

before(async () => {
    const parent = await mkdtemp(join(tmpdir(), "polmekia-server-"));
    folder = join(parent, "page");
    await mkdir(join(folder, "music"), { recursive: true });
    await writeFile(join(parent, "secret.txt"), "outside\n");
    const files = {
        "index.html": "<!doctype html>",
        "polmekia.js": "// js",
        "polmekia.wasm": Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]),
        "polmekia.data": Buffer.alloc(300, 7),
        "music/index.html": "music index",
        "music/bgm.ogg": Buffer.alloc(16, 1),
        "スコア.txt": "名前",
    };
    for (const [name, content] of Object.entries(files))
        await writeFile(join(folder, name), content);
    server = await servePage(folder);
});

after(async () => {
    await server?.close();
    if (folder) await rm(join(folder, ".."), { recursive: true, force: true });
});

// A raw request, so that the path goes out exactly as written.
function fetchRaw(path, method = "GET") {
    return new Promise((resolve, reject) => {
        const url = new URL(server.url);
        const outgoing = request(
            { host: url.hostname, port: url.port, path, method },
            (response) => {
                const chunks = [];
                response.on("data", (chunk) => chunks.push(chunk));
                response.on("end", () =>
                    resolve({
                        status: response.statusCode,
                        headers: response.headers,
                        body: Buffer.concat(chunks),
                    }),
                );
            },
        );
        outgoing.on("error", reject);
        outgoing.end();
    });
}

test("serves the address on the loopback interface", () => {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
});

for (const [path, type, length] of [
    ["/", "text/html; charset=utf-8", 15],
    ["/index.html", "text/html; charset=utf-8", 15],
    ["/polmekia.js", "text/javascript; charset=utf-8", 5],
    ["/polmekia.wasm", "application/wasm", 8],
    ["/polmekia.data", "application/octet-stream", 300],
    ["/polmekia.wasm?v=2", "application/wasm", 8],
    ["/music/", "text/html; charset=utf-8", 11],
    ["/music/bgm.ogg", "audio/ogg", 16],
    ["/%E3%82%B9%E3%82%B3%E3%82%A2.txt", "text/plain; charset=utf-8", 6],
]) {
    test(`GET ${path} answers ${type}`, async () => {
        const response = await fetchRaw(path);
        assert.equal(response.status, 200);
        assert.equal(response.headers["content-type"], type);
        assert.equal(response.body.length, length);
        assert.equal(Number(response.headers["content-length"]), length);
    });
}

test("HEAD gives the headers without the body", async () => {
    const response = await fetchRaw("/polmekia.wasm", "HEAD");
    assert.equal(response.status, 200);
    assert.equal(response.headers["content-length"], "8");
    assert.equal(response.body.length, 0);
});

test("a folder without its slash moves to the one with it", async () => {
    const response = await fetchRaw("/music?x=1");
    assert.equal(response.status, 301);
    assert.equal(response.headers.location, "/music/?x=1");
});

for (const [path, status] of [
    ["/missing.js", 404],
    ["/music/missing/", 404],
    // Dot segments are folded into the path before it is read: these stay inside.
    ["/../secret.txt", 404],
    ["/%2e%2e/secret.txt", 404],
    // Encoded slashes decode into dot segments after that, and are refused.
    ["/..%2fsecret.txt", 400],
    ["/music/..%2F..%2Fsecret.txt", 400],
    ["/%E3%82", 400],
    ["/index.html%00.js", 400],
    ["//etc/passwd", 404],
]) {
    test(`GET ${path} answers ${status} and nothing from outside`, async () => {
        const response = await fetchRaw(path);
        assert.equal(response.status, status);
        assert.doesNotMatch(response.body.toString(), /outside|root:/);
    });
}

for (const method of ["POST", "PUT", "DELETE"])
    test(`${method} is refused`, async () => {
        const response = await fetchRaw("/index.html", method);
        assert.equal(response.status, 405);
        assert.equal(response.headers.allow, "GET, HEAD");
    });

test("a port in use is an error, not a second server", async () => {
    const port = new URL(server.url).port;
    await assert.rejects(servePage(folder, Number(port)), { code: "EADDRINUSE" });
});

test("Chromium compiles the served WebAssembly while it downloads", async () => {
    const browser = await launchChromium();
    try {
        const page = await browser.newPage();
        await page.goto(server.url);
        const exports = await page.evaluate(async () => {
            const { instance } = await WebAssembly.instantiateStreaming(fetch("polmekia.wasm"));
            return Object.keys(instance.exports).length;
        });
        assert.equal(exports, 0);
    } finally {
        await browser.close();
    }
});
