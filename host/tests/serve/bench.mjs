// The bench of panelhost serve: the whole aircraft (examples/aircraft.cfg) at
// 60 cycles a second, its needles moved by a live feed, each window in turn.
// For each it measures, in one run:
//   - bytes a frame and a second to one client, against the whole picture's PNG;
//   - frames a second held with 1 and with 10 clients, as stream clients that
//     say at once they drew a frame, and as pages of headless Chromium;
//   - what a steady panel sends (nothing, the goal);
//   - the latency from a feed datagram to the page's changed canvas (the page
//     logs when it drew each frame), median and 95th percentile.
// Usage: node bench.mjs [SECONDS a figure, default 5]
import dgram from 'node:dgram';
import WebSocket from 'ws';
import * as h from './harness.mjs';

const SECONDS = Number(process.argv[2] || 5);
const RATE = 60;
const LATENCY_SAMPLES = 100;

// Every needle of the aircraft moving, each at its own pace.
function movingDatagram(t, seq) {
    const wave = (period, phase) => Math.sin((2 * Math.PI * t) / period + phase);
    const pairs = {
        364: 1, 566: 1, 576: 1,
        65: 1800 * wave(4, 0),
        629: 0.5 + 0.3 * wave(5, 1), 648: 0.5 + 0.3 * wave(5.5, 2),
        624: 70 + 20 * wave(6, 0.5), 643: 70 + 20 * wave(6.5, 1.5),
        631: 800 + 300 * wave(7, 0.2), 650: 800 + 300 * wave(7.5, 1.2),
        638: 500 + 200 * wave(3, 0.7), 657: 500 + 200 * wave(3.5, 1.7),
        418: 15000 + 4000 * wave(8, 0.3), 457: 15000 + 4000 * wave(8.5, 1.3),
        416: 1000 + 150 * wave(9, 0.9), 455: 1000 + 150 * wave(9.5, 1.9),
    };
    return `seq=${seq},` + Object.entries(pairs).map(([id, v]) => `${id}=${v}`).join(',') + '\n';
}

function startFeed(port) {
    const socket = dgram.createSocket('udp4');
    let seq = 1;
    const start = Date.now();
    // Twice the panel's rate: every cycle has new values.
    const timer = setInterval(() => {
        socket.send(movingDatagram((Date.now() - start) / 1000, seq++), port, '127.0.0.1');
    }, 1000 / (2 * RATE));
    return { stop: () => { clearInterval(timer); socket.close(); } };
}

// A stream client that draws nothing and says at once it drew each frame.
function streamClient(port, window) {
    const counts = { frames: 0, bytes: 0, first: 0, wholePng: 0 };
    const socket = new WebSocket(`ws://127.0.0.1:${port}/stream?window=${window}`,
                                 { origin: `http://127.0.0.1:${port}` });
    socket.on('message', (data, binary) => {
        if (!binary) return;
        const bytes = new DataView(data.buffer, data.byteOffset, data.byteLength);
        if (counts.first === 0) {
            counts.first = data.length;
            // The first frame is the whole picture: one rectangle, one PNG.
            counts.wholePng = bytes.getUint32(12 + 12, true);
        } else {
            counts.frames++;
            counts.bytes += data.length;
        }
        socket.send('drawn ' + bytes.getUint32(4, true));
    });
    const opened = new Promise((resolve, reject) => {
        socket.on('open', resolve);
        socket.on('error', reject);
    });
    return { counts, opened, close: () => socket.terminate() };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function measureStreamClients(port, window, n) {
    const clients = Array.from({ length: n }, () => streamClient(port, window));
    await h.within(20000, 'stream clients', Promise.all(clients.map((c) => c.opened)));
    await sleep(1000);
    const before = clients.map((c) => ({ ...c.counts }));
    await sleep(SECONDS * 1000);
    const rates = clients.map((c, i) => ({
        fps: (c.counts.frames - before[i].frames) / SECONDS,
        bytesPerSecond: (c.counts.bytes - before[i].bytes) / SECONDS,
        wholePng: c.counts.wholePng,
    }));
    clients.forEach((c) => c.close());
    return rates;
}

async function measurePages(chromium, url, n, size) {
    const contexts = [];
    const pages = [];
    for (let i = 0; i < n; i++) {
        const context = await chromium.browser.createBrowserContext();
        contexts.push(context);
        const page = await context.newPage();
        await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: 1 });
        await page.goto(url);
        pages.push(page);
    }
    for (const page of pages) {
        await page.waitForFunction(() => window.panelhost && window.panelhost.frames > 0,
                                   { timeout: 30000 });
    }
    await sleep(1000);
    const framesOf = () => Promise.all(pages.map((p) => p.evaluate(() => window.panelhost.frames)));
    const before = await framesOf();
    await sleep(SECONDS * 1000);
    const after = await framesOf();
    for (const c of contexts) await c.close();
    return after.map((f, i) => (f - before[i]) / SECONDS);
}

// One datagram at a time on a steady panel: from its sending to the page's
// log of the frame drawn after it.
async function measureLatency(chromium, url, size, port, id, values) {
    const page = await h.openPanel(chromium, url, size.width, size.height);
    const socket = dgram.createSocket('udp4');
    const latencies = [];
    try {
        for (let i = 0; i < LATENCY_SAMPLES; i++) {
            const value = values[i % values.length];
            const before = await page.evaluate(() => window.panelhost.drawLog.length);
            const sent = performance.timeOrigin + performance.now();
            socket.send(`364=1,566=1,576=1,${id}=${value}\n`, port, '127.0.0.1');
            const drawn = await h.until(5000, 'the frame of a datagram', () => page.evaluate(
                (n) => window.panelhost.drawLog.length > n && window.panelhost.drawLog[n].at, before));
            latencies.push(drawn - sent);
            await sleep(80 + Math.random() * 40);
        }
    } finally {
        socket.close();
        await page.close();
    }
    latencies.sort((a, b) => a - b);
    const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
    return { median: at(0.5), p95: at(0.95) };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const round = (x, digits = 1) => Number(x).toFixed(digits);

// clang-format off
const WINDOWS = [
    { window: 0, name: 'main panel',    latencyId: 65,  latencyValues: [1500, -1500] },
    { window: 1, name: 'engine window', latencyId: 631, latencyValues: [400, 1100] },
];
// clang-format on

const chromium = await h.startChromium();
const lines = [];
try {
    for (const w of WINDOWS) {
        const port = await h.freeUdpPort();
        const serve = await h.startServe('aircraft.cfg', ['--rate', String(RATE), '--feed',
                                                          `udp:127.0.0.1:${port}`], 600);
        try {
            const url = `${serve.url}?window=${w.window}`;
            const probe = streamClient(serve.port, w.window);
            await probe.opened;
            await h.until(10000, 'the whole picture', () => probe.counts.first > 0);
            const whole = probe.counts.wholePng;
            probe.close();
            const shot = await h.openPanel(chromium, url, 1600, 1000);
            const size = await shot.evaluate(() => ({ width: document.getElementById('panel').width,
                                                     height: document.getElementById('panel').height }));
            await shot.close();

            // Steady first: the panel as the model leaves it, nothing moving.
            const steady = await measureStreamClients(serve.port, w.window, 1);
            const latency = await measureLatency(chromium, url, size, port, w.latencyId,
                                                 w.latencyValues);

            const feed = startFeed(port);
            await sleep(500);
            const one = await measureStreamClients(serve.port, w.window, 1);
            const ten = await measureStreamClients(serve.port, w.window, 10);
            const page = await measurePages(chromium, url, 1, size);
            const pages = await measurePages(chromium, url, 10, size);
            feed.stop();

            const perFrame = one[0].bytesPerSecond / one[0].fps;
            lines.push(`${w.name} (${size.width} x ${size.height}), whole picture's PNG ${whole} bytes:`);
            lines.push(`  one client: ${round(one[0].fps)} frames/s, ${Math.round(perFrame)} bytes a frame ` +
                       `(${round(perFrame / whole, 3)} x the whole PNG), ` +
                       `${Math.round(one[0].bytesPerSecond)} bytes/s (${round(one[0].bytesPerSecond / whole, 2)} x the whole PNG a second)`);
            lines.push(`  10 clients: ${round(Math.min(...ten.map((r) => r.fps)))} to ` +
                       `${round(Math.max(...ten.map((r) => r.fps)))} frames/s each (median ${round(median(ten.map((r) => r.fps)))})`);
            lines.push(`  Chromium pages: 1 page ${round(page[0])} frames/s; 10 pages ` +
                       `${round(Math.min(...pages))} to ${round(Math.max(...pages))} (median ${round(median(pages))})`);
            lines.push(`  steady panel: ${steady[0].bytesPerSecond} bytes/s, ${steady[0].fps} frames/s`);
            lines.push(`  datagram to drawn canvas: median ${round(latency.median)} ms, ` +
                       `95th percentile ${round(latency.p95)} ms (${LATENCY_SAMPLES} datagrams; a frame at ${RATE} Hz is ${round(1000 / RATE)} ms)`);
            console.log(lines.slice(-6).join('\n'));
        } finally {
            await serve.stop();
        }
    }
} finally {
    await chromium.close();
}
