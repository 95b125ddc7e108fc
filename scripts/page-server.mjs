// A static file server for the page on the loopback address, with no dependencies: scripts/web.sh
// serves build/web/page/ with it, and the browser tests and measurements start their own.
//   node scripts/page-server.mjs FOLDER [PORT]   (PORT 0 takes a free one; default 8080)
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

export const defaultPort = 8080;

// The browser compiles WebAssembly while it downloads only when it comes as application/wasm.
const contentTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".bmp": "image/bmp",
    ".wav": "audio/wav",
    ".ogg": "audio/ogg",
    ".opus": "audio/ogg",
    ".oga": "audio/ogg",
    ".flac": "audio/flac",
    ".mp3": "audio/mpeg",
    ".m4a": "audio/mp4",
    ".webm": "audio/webm",
    ".mid": "audio/midi",
    ".txt": "text/plain; charset=utf-8",
};

export function contentType(path) {
    return contentTypes[extname(path).toLowerCase()] ?? "application/octet-stream";
}

// The file under root that a request's path names, or null for one that leaves root or cannot be
// decoded.
function fileFor(root, requestUrl) {
    let path;
    try {
        path = decodeURIComponent(new URL(requestUrl, "http://localhost").pathname);
    } catch {
        return null;
    }
    if (path.includes("\0")) return null;
    const file = resolve(root, "." + path);
    if (file !== root && !file.startsWith(root + sep)) return null;
    return path.endsWith("/") ? join(file, "index.html") : file;
}

function refuse(response, status, text) {
    response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8" });
    response.end(text + "\n");
}

async function answer(root, request, response) {
    if (request.method !== "GET" && request.method !== "HEAD") {
        response.setHeader("Allow", "GET, HEAD");
        return refuse(response, 405, "method not allowed");
    }
    const file = fileFor(root, request.url);
    if (file === null) return refuse(response, 400, "bad path");
    let info;
    try {
        info = await stat(file);
    } catch {
        return refuse(response, 404, "not found");
    }
    if (info.isDirectory()) {
        // As a static host does: a folder's address without its slash moves to the one with it.
        const url = new URL(request.url, "http://localhost");
        response.writeHead(301, { Location: url.pathname + "/" + url.search });
        return response.end();
    }
    if (!info.isFile()) return refuse(response, 404, "not found");
    response.writeHead(200, {
        "Content-Type": contentType(file),
        "Content-Length": info.size,
        // A rebuilt page shows on the next reload.
        "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") return response.end();
    const stream = createReadStream(file);
    stream.on("error", () => response.destroy());
    stream.pipe(response);
}

// Serves folder on 127.0.0.1 at port (0: a free one). Resolves to the address and a close()
// that also ends the connections a browser keeps open.
export function servePage(folder, port = 0) {
    const root = resolve(folder);
    const server = createServer((request, response) => {
        answer(root, request, response).catch(() => response.destroy());
    });
    return new Promise((resolvePromise, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => {
            server.off("error", reject);
            resolvePromise({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () =>
                    new Promise((done) => {
                        server.close(() => done());
                        server.closeAllConnections();
                    }),
            });
        });
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [folder, portText = String(defaultPort)] = process.argv.slice(2);
    const port = Number(portText);
    if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
        console.error("usage: node scripts/page-server.mjs FOLDER [PORT]");
        process.exit(2);
    }
    try {
        if (!(await stat(folder)).isDirectory()) throw new Error();
    } catch {
        console.error(`no folder ${folder}`);
        process.exit(2);
    }
    try {
        const { url } = await servePage(folder, port);
        console.log(`Serving ${resolve(folder)} at ${url} (Ctrl+C stops)`);
    } catch (error) {
        console.error(`cannot serve on port ${port}: ${error.message}`);
        process.exit(1);
    }
}
