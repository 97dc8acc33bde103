// What the browser tests of panelhost serve share: panelhost under Wine and
// Debian's Chromium, each started here on 127.0.0.1 and stopped again, every
// wait bounded. The paths come from the environment CTest sets
// (serve_tests.cmake).
import { spawn } from 'node:child_process';
import dgram from 'node:dgram';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

export const PATHS = {
    runWine: process.env.SERVE_RUN_WINE,
    prefix: process.env.SERVE_WINE_PREFIX,
    panelhost: process.env.SERVE_PANELHOST,
    gauges: process.env.SERVE_GAUGES,
    examples: process.env.SERVE_EXAMPLES,
    out: process.env.SERVE_OUT,
    chromium: process.env.SERVE_CHROMIUM || '/usr/bin/chromium',
};

// Rejects with `what` when the promise takes longer than `ms`.
export function within(ms, what, promise) {
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: nothing within ${ms} ms`)), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Asks `check` every 50 ms until it gives something true; that is the result.
export async function until(ms, what, check) {
    const end = Date.now() + ms;
    for (;;) {
        const got = await check();
        if (got) return got;
        if (Date.now() > end) throw new Error(`${what}: not within ${ms} ms`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

function started(child, stream, pattern, ms, what) {
    return within(ms, what, new Promise((resolve, reject) => {
        let seen = '';
        stream.on('data', (chunk) => {
            seen += chunk;
            const m = seen.match(pattern);
            if (m) resolve(m);
        });
        child.on('exit', (code) => reject(new Error(`${what}: exited (${code}) before it was ready:\n${seen}`)));
    }));
}

// A file as panelhost.exe names it under Wine (drive Z: is the root).
export function windowsPath(file) {
    return 'Z:' + path.resolve(file);
}

// panelhost.exe under Wine with these arguments.
export function panelhost(args, options = {}) {
    return spawn(PATHS.runWine, [PATHS.prefix, PATHS.panelhost, ...args],
                 { stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

// Runs panelhost to its end; resolves with its exit code and output.
export function runPanelhost(args, ms = 60000) {
    const child = panelhost(args);
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (c) => { stdout += c; });
    child.stderr.on('data', (c) => { stderr += c; });
    return within(ms, `panelhost ${args[0]}`, new Promise((resolve) => {
        child.on('exit', (code) => resolve({ code, stdout, stderr }));
    }));
}

// render's picture of a panel of examples/, as a decoded PNG.
export async function renderPicture(panel, extra = []) {
    const file = path.join(PATHS.out, `render-${process.pid}-${Date.now()}.png`);
    const r = await runPanelhost(['render', windowsPath(path.join(PATHS.examples, panel)),
                                  '--gauges', windowsPath(PATHS.gauges), '--out', windowsPath(file),
                                  ...extra]);
    if (r.code !== 0) throw new Error(`render failed (${r.code}): ${r.stderr}`);
    const png = PNG.sync.read(readFileSync(file));
    rmSync(file, { force: true });
    return png;
}

// `panelhost serve` of a panel of examples/ on a free port of 127.0.0.1; it
// stops by itself after `seconds` if the test does not stop it first.
export async function startServe(panel, extra = [], seconds = 120) {
    const child = panelhost(['serve', windowsPath(path.join(PATHS.examples, panel)),
                             '--gauges', windowsPath(PATHS.gauges),
                             '--port', '0', '--seconds', String(seconds), ...extra]);
    let stderr = '';
    child.stderr.on('data', (c) => { stderr += c; });
    const m = await started(child, child.stdout, /the panel is at (http:\/\/127\.0\.0\.1:(\d+)\/\S*)/,
                            90000, 'panelhost serve');
    return {
        url: m[1],
        port: Number(m[2]),
        child,
        stderr: () => stderr,
        stop: () => stopped(child),
    };
}

// Stops the program as Ctrl+C does (panelhost then ends cleanly, exit code
// 0), killing it if it does not end within 20 s; resolves with its exit code.
async function stopped(child, signal = 'SIGINT') {
    if (child.exitCode !== null || child.signalCode !== null) return child.exitCode;
    const gone = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    child.kill(signal);
    try {
        return await within(20000, 'stopping a program', gone);
    } catch (e) {
        child.kill('SIGKILL');
        throw e;
    }
}

// Debian's Chromium, headless, with a profile of its own, driven through
// puppeteer-core over its DevTools port.
export async function startChromium() {
    const profile = mkdtempSync(path.join(tmpdir(), 'panelhost-chromium-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--force-color-profile=srgb', '--hide-scrollbars', '--mute-audio',
        `--user-data-dir=${profile}`, '--remote-debugging-address=127.0.0.1',
        '--remote-debugging-port=0', 'about:blank',
    ];
    // Chromium's sandbox cannot start as root (as CI runs), and is kept otherwise.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    // A process group of its own: killed, it goes with its renderers and
    // its network process, as a browser that crashes or loses power does.
    const child = spawn(PATHS.chromium, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    const m = await started(child, child.stderr, /DevTools listening on (ws:\/\/\S+)/, 30000,
                            'chromium');
    const browser = await within(15000, 'connecting to chromium',
                                 puppeteer.connect({ browserWSEndpoint: m[1], defaultViewport: null }));
    const kill = () => {
        try {
            process.kill(-child.pid, 'SIGKILL');
        } catch {
            // gone already
        }
    };
    return {
        browser,
        child,
        kill,
        async close() {
            try {
                await within(5000, 'closing chromium', browser.close());
            } catch {
                // killed, or not answering
            }
            kill();
            await stopped(child, 'SIGKILL').catch(() => {});
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A page of the browser at `url` whose viewport is width x height at device
// scale 1 (a touch screen with `touch`), once it has drawn its first frame.
export async function openPanel(chromium, url, width, height, touch = false) {
    const page = await chromium.browser.newPage();
    // Before the page loads: a change of hasTouch later loads the page again.
    await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch });
    await within(20000, `opening ${url}`, page.goto(url));
    await page.waitForFunction(() => window.panelhost && window.panelhost.frames > 0,
                               { timeout: 20000 });
    return page;
}

// The page's pixels as a decoded PNG.
export async function screenshot(page, clip) {
    const bytes = await within(15000, 'screenshot', page.screenshot({ type: 'png', clip }));
    return PNG.sync.read(Buffer.from(bytes));
}

// How many pixels differ between two decoded pictures of the same size.
export function differingPixels(a, b) {
    if (a.width !== b.width || a.height !== b.height) return Infinity;
    let n = 0;
    for (let i = 0; i < a.data.length; i += 4) {
        if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] ||
            a.data[i + 2] !== b.data[i + 2] || a.data[i + 3] !== b.data[i + 3]) n++;
    }
    return n;
}

// Waits until the page's screenshot equals `expected` pixel for pixel.
export async function untilShows(page, expected, what, ms = 15000) {
    let last = Infinity;
    try {
        await until(ms, what, async () => {
            const shot = await screenshot(page, { x: 0, y: 0, width: expected.width,
                                                  height: expected.height });
            last = differingPixels(shot, expected);
            return last === 0;
        });
    } catch (e) {
        throw new Error(`${e.message} (${last} pixels differ)`);
    }
}

// A UDP port of 127.0.0.1 that was free a moment ago.
export async function freeUdpPort() {
    const probe = dgram.createSocket('udp4');
    await new Promise((resolve) => probe.bind(0, '127.0.0.1', resolve));
    const { port } = probe.address();
    await new Promise((resolve) => probe.close(resolve));
    return port;
}

export function outFile(name) {
    return path.join(PATHS.out, name);
}
