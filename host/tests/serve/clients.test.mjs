// Browsers that go away: a browser killed while frames stream to it, and a
// client that stops reading and never says it drew, leave the panel and the
// other browser running and in step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import WebSocket from 'ws';
import * as h from './harness.mjs';

// A client of the stream that is no browser: it sends what it is given to
// send and reads nothing once it has its hello.
function stuckClient(port) {
    return h.within(10000, 'the stuck client', new Promise((resolve, reject) => {
        const socket = new WebSocket(`ws://127.0.0.1:${port}/stream`,
                                     { origin: `http://127.0.0.1:${port}` });
        socket.on('message', () => {
            socket._socket.pause();
            resolve(socket);
        });
        socket.on('error', reject);
    }));
}

test('killing a browser mid-stream leaves the others running', async () => {
    const serve = await h.startServe('panel.cfg', ['--rate', '30']);
    const first = await h.startChromium();
    const second = await h.startChromium();
    const lit = await h.renderPicture('panel.cfg', ['--set', '106=1']);
    let driver = null;
    let clicking = null;
    try {
        const a = await h.openPanel(first, serve.url, lit.width, lit.height);
        const b = await h.openPanel(second, serve.url, lit.width, lit.height);
        const stuck = await stuckClient(serve.port);
        driver = await stuckClient(serve.port);

        // HDG on and off, twenty times a second: frames stream to everyone.
        let clicks = 0;
        clicking = setInterval(() => {
            driver.send('click 60 27');
            clicks++;
        }, 50);
        const framesOf = (page) => page.evaluate(() => window.panelhost.frames);
        await h.until(20000, 'both browsers drawing', async () =>
            (await framesOf(a)) > 10 && (await framesOf(b)) > 10);

        second.kill();
        const atKill = await framesOf(a);
        await h.until(20000, 'the first browser drawing on', async () =>
            (await framesOf(a)) > atKill + 20);

        clearInterval(clicking);
        clicking = null;
        if (clicks % 2 === 0) driver.send('click 60 27');
        await h.untilShows(a, lit, 'the first browser in step with the panel');
        assert.equal(serve.child.exitCode, null, 'panelhost still running');
        stuck.terminate();
        assert.equal(await serve.stop(), 0, 'panelhost ends cleanly at Ctrl+C');
    } finally {
        if (clicking) clearInterval(clicking);
        driver?.terminate();
        await first.close();
        await second.close();
        await serve.stop();
    }
});
