// A value sent by --feed moves the needle in the browser: the vertical speed
// the datagram carries is on the page, as render draws it, pixel for pixel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import dgram from 'node:dgram';
import * as h from './harness.mjs';

test('a --feed value moves the needle in the browser', async () => {
    const still = await h.renderPicture('panel.cfg');
    // Power on (364) and 1500 feet a minute up (65), as the datagram says.
    const climbing = await h.renderPicture('panel.cfg', ['--set', '364=1', '--set', '65=1500']);
    assert.ok(h.differingPixels(still, climbing) > 0, 'the needle shows the value');

    const port = await h.freeUdpPort();
    const serve = await h.startServe('panel.cfg', ['--feed', `udp:127.0.0.1:${port}`]);
    const chromium = await h.startChromium();
    const sender = dgram.createSocket('udp4');
    try {
        const page = await h.openPanel(chromium, serve.url, still.width, still.height);
        await h.untilShows(page, still, 'the panel before the feed');
        const send = () => sender.send('364=1,65=1500\n', port, '127.0.0.1');
        // Sent again while it waits: a datagram is no promise, even on loopback.
        const again = setInterval(send, 250);
        try {
            send();
            await h.untilShows(page, climbing, 'the needle at 1500 feet a minute');
        } finally {
            clearInterval(again);
        }
    } finally {
        sender.close();
        await chromium.close();
        await serve.stop();
    }
});
