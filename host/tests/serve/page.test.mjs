// The live panel in two browsers at once: the page's pixels at device scale 1
// are render's picture; a click on HDG in one lights the lamp and the
// annunciator in both, a tap in the other puts them out; hovering shows the cursor and the help text; ?window=N
// shows another window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';
import * as h from './harness.mjs';

test('two browsers show render\'s picture and both follow a click on HDG', async () => {
    const before = await h.renderPicture('panel.cfg');
    // The click sends HDG's event, on which the model sets variable 106.
    const after = await h.renderPicture('panel.cfg', ['--set', '106=1']);
    assert.ok(h.differingPixels(before, after) > 0, 'HDG shows in the picture');

    const serve = await h.startServe('panel.cfg');
    const first = await h.startChromium();
    const second = await h.startChromium();
    try {
        const a = await h.openPanel(first, serve.url, before.width, before.height);
        const b = await h.openPanel(second, serve.url, before.width, before.height, true);
        await h.untilShows(a, before, 'the first browser shows render\'s picture');
        await h.untilShows(b, before, 'the second browser shows render\'s picture');

        // The pointer over the autothrottle switch: the hand and its help text;
        // over HDG the hand alone (it has no help); over the vertical speed
        // dial the arrow.
        const hint = (x, y, cursor, help) => h.until(10000, `the hint at ${x},${y}`, async () => {
            await a.mouse.move(x, y);
            return a.evaluate((want) => {
                const tip = document.getElementById('tip');
                return document.getElementById('panel').style.cursor === want.cursor &&
                    (tip.style.display === 'block' ? tip.textContent : '') === want.help;
            }, { cursor, help });
        });
        await hint(399, 45, 'pointer', 'help 0xa439: Autothrottle arm switch');
        await hint(60, 27, 'pointer', '');
        await hint(520, 80, 'default', '');

        await a.mouse.click(60, 27);
        await h.untilShows(a, after, 'HDG lit in the browser that clicked');
        await h.untilShows(b, after, 'HDG lit in the other browser');
        writeFileSync(h.outFile('serve-page-hdg.png'), PNG.sync.write(await h.screenshot(b)));

        // A touch is a click too: a tap on HDG in the second browser puts it out again.
        await b.touchscreen.tap(60, 27);
        await h.untilShows(b, before, 'HDG out in the browser tapped');
        await h.untilShows(a, before, 'HDG out in the first browser');
    } finally {
        await first.close();
        await second.close();
        await serve.stop();
    }
});

test('?window=N shows that window, and a window the panel lacks says so', async () => {
    const engines = await h.renderPicture('aircraft.cfg', ['--window', '1']);
    const serve = await h.startServe('aircraft.cfg');
    const chromium = await h.startChromium();
    try {
        const page = await h.openPanel(chromium, serve.url + '?window=1', engines.width,
                                       engines.height);
        await h.untilShows(page, engines, 'the engine window');

        const missing = await chromium.browser.newPage();
        await missing.goto(serve.url + '?window=7');
        const said = await h.until(10000, 'the page saying there is no window 7', () =>
            missing.evaluate(() => document.getElementById('status').textContent));
        assert.match(said, /no window 7 \(the windows are 0, 1\)/);
    } finally {
        await chromium.close();
        await serve.stop();
    }
});
