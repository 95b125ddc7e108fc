// Debian's Chromium, headless, driven by playwright-core: found on PATH (or POLMEKIA_CHROMIUM),
// its sandbox left on except as root, where it cannot start with one.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";

export function chromiumPath() {
    if (process.env.POLMEKIA_CHROMIUM) return process.env.POLMEKIA_CHROMIUM;
    for (const folder of (process.env.PATH ?? "").split(delimiter))
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = join(folder, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {
                // Not in this folder.
            }
        }
    throw new Error("no chromium on PATH: scripts/install-deps.sh web installs it");
}

export function launchChromium() {
    return chromium.launch({
        executablePath: chromiumPath(),
        chromiumSandbox: process.getuid?.() !== 0,
        // The machine may have no network beyond the loopback: no calls home.
        args: [
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
        ],
    });
}
