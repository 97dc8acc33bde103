// What panelhost serve refuses: a file named by a URL (404), anything without
// the key on a keyed server (403), another site's page, every network without
// a key; and that a keyed page in a real browser still works, its key carried
// to its script and its stream.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import WebSocket from 'ws';
import * as h from './harness.mjs';

// One request, its Host header as given; resolves with the status and body.
function request(port, target, headers = {}) {
    return h.within(10000, `GET ${target}`, new Promise((resolve, reject) => {
        const r = http.request({ host: '127.0.0.1', port, path: target, headers, agent: false },
                               (response) => {
            let body = '';
            response.on('data', (c) => { body += c; });
            response.on('end', () => resolve({ status: response.statusCode, body }));
        });
        r.on('error', reject);
        r.end();
    }));
}

// Opens the stream; resolves with 'open' or the refusing HTTP status.
function openStream(port, target, origin) {
    return h.within(10000, `stream ${target}`, new Promise((resolve) => {
        const socket = new WebSocket(`ws://127.0.0.1:${port}${target}`, { origin });
        socket.on('open', () => {
            socket.close();
            resolve('open');
        });
        socket.on('unexpected-response', (_, response) => resolve(response.statusCode));
        socket.on('error', () => resolve('error'));
    }));
}

test('without a key: the page, its script and its stream, and nothing else', async () => {
    const serve = await h.startServe('panel.cfg');
    try {
        const own = `http://127.0.0.1:${serve.port}`;
        assert.equal((await request(serve.port, '/')).status, 200);
        assert.equal((await request(serve.port, '/panel.js')).status, 200);
        for (const file of ['/panel.cfg', '/examples/panel.cfg', '/gauges/climb.gau',
                            '/%2e%2e/examples/panel.cfg', '/..%5c..%5cexamples%5cpanel.cfg',
                            '/simulator-model.txt', '/panelhost.exe', '/favicon.ico']) {
            const r = await request(serve.port, file);
            assert.equal(r.status, 404, file);
            assert.doesNotMatch(r.body, /\[Window/, file);
        }
        assert.equal((await request(serve.port, '/', { host: 'evil.example' })).status, 403);
        assert.equal(await openStream(serve.port, '/stream', own), 'open');
        assert.equal(await openStream(serve.port, '/stream', 'http://evil.example'), 403);
        assert.equal((await request(serve.port, '/?' + 'w'.repeat(2000))).status, 414);
        assert.equal((await request(serve.port, '/', { 'x-large': 'x'.repeat(10000) })).status, 431);
    } finally {
        await serve.stop();
    }
});

test('with a key: 403 without it, and the page carries it', async () => {
    const key = 'tablet-key-1234';
    const serve = await h.startServe('panel.cfg', ['--key', key]);
    const chromium = await h.startChromium();
    try {
        assert.match(serve.url, /\?key=tablet-key-1234$/);
        for (const target of ['/', '/panel.js', '/?key=tablet-key-1235', '/panel.cfg']) {
            assert.equal((await request(serve.port, target)).status, 403, target);
        }
        assert.equal(await openStream(serve.port, '/stream', `http://127.0.0.1:${serve.port}`),
                     403);
        const picture = await h.renderPicture('panel.cfg');
        const page = await h.openPanel(chromium, serve.url, picture.width, picture.height);
        await h.untilShows(page, picture, 'the keyed page');
    } finally {
        await chromium.close();
        await serve.stop();
    }
});

test('every network only with a key', async () => {
    const r = await h.runPanelhost(['serve', h.windowsPath(`${h.PATHS.examples}/panel.cfg`),
                                    '--gauges', h.windowsPath(h.PATHS.gauges), '--bind', '0.0.0.0',
                                    '--port', '0', '--seconds', '5']);
    assert.equal(r.code, 2);
    assert.match(r.stderr, /--bind 0\.0\.0\.0 lets other computers in: give a --key/);
    assert.doesNotMatch(r.stdout, /the panel is at/);
});
