// make demo's picture of panelhost serve: the example panel in Debian's
// headless Chromium as a tablet shows it (1024 x 600, enlarged to fit, the
// pixels kept square), the pointer on the autothrottle switch with its help
// text. Usage: node demo.mjs OUT.png [--set ID=VALUE]...
import { writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';
import * as h from './harness.mjs';

const [out, ...state] = process.argv.slice(2);
const serve = await h.startServe('panel.cfg', state, 60);
const chromium = await h.startChromium();
try {
    const page = await h.openPanel(chromium, serve.url, 1024, 600);
    const box = await page.evaluate(() => {
        const r = document.getElementById('panel').getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / 640 };
    });
    await page.mouse.move(box.left + 399 * box.scale, box.top + 45 * box.scale);
    await page.waitForFunction(() => document.getElementById('tip').style.display === 'block',
                               { timeout: 10000 });
    writeFileSync(out, PNG.sync.write(await h.screenshot(page)));
    console.log(`serve: the page as a tablet shows it: ${out}`);
} finally {
    await chromium.close();
    await serve.stop();
}
