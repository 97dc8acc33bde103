// The live panel in the browser: the canvas holds the window's picture as
// panelhost sent it, kept up to date by the frames of the push channel; a
// press on it is a click in the panel, the pointer over it asks what the
// gauge shows there (cursor and help text). No library: what a browser has.
'use strict';

(() => {
    const canvas = document.getElementById('panel');
    const context = canvas.getContext('2d');
    const tip = document.getElementById('tip');
    const statusLine = document.getElementById('status');

    // The stream takes the page's own key and window.
    const pageQuery = new URLSearchParams(location.search);
    const streamQuery = new URLSearchParams();
    for (const name of ['key', 'window']) {
        if (pageQuery.has(name)) streamQuery.set(name, pageQuery.get(name));
    }
    const streamUrl = 'ws://' + location.host + '/stream' +
        (streamQuery.toString() ? '?' + streamQuery.toString() : '');

    // The CSS cursor for each shape panelhost names (the nearest of the
    // simulator's own cursors).
    const CURSORS = {
        arrow: 'default', up_arrow: 'n-resize', up_down: 'ns-resize',
        left_right: 'ew-resize', hand: 'pointer', cross: 'crosshair', move: 'move',
    };

    // What the tests and the bench read: each frame drawn, with when.
    const shown = { frames: 0, drawLog: [], connected: false, errors: [] };
    window.panelhost = shown;

    let socket = null;
    let drawing = Promise.resolve();
    let hoverAsked = false;
    let hoverNext = null;
    let pointer = null;
    let lost = '';

    function say() {
        const lines = lost ? [lost].concat(shown.errors) : shown.errors;
        statusLine.textContent = lines.join('  |  ');
        statusLine.style.display = lines.length ? 'block' : 'none';
    }

    // As large as the browser's window allows; pixels stay square and sharp
    // when the panel is enlarged, and one to one when it fits as it is.
    function fit() {
        if (!canvas.width || !canvas.height) return;
        const scale = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
        const width = canvas.width * scale;
        const height = canvas.height * scale;
        canvas.style.width = width + 'px';
        canvas.style.height = height + 'px';
        canvas.style.left = Math.floor((innerWidth - width) / 2) + 'px';
        canvas.style.top = Math.floor((innerHeight - height) / 2) + 'px';
        canvas.style.imageRendering = scale * devicePixelRatio > 1 ? 'pixelated' : 'auto';
    }
    addEventListener('resize', fit);

    function send(text) {
        if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
    }

    async function drawFrame(buffer) {
        const bytes = new DataView(buffer);
        if (bytes.byteLength < 16 || bytes.getUint8(0) !== 0x46) return;
        const newPicture = (bytes.getUint8(1) & 1) !== 0;
        const count = bytes.getUint16(2, true);
        const frame = bytes.getUint32(4, true);
        const width = bytes.getUint16(8, true);
        const height = bytes.getUint16(10, true);
        const rects = [];
        let at = 12;
        for (let i = 0; i < count && at + 12 <= bytes.byteLength; i++, at += 12) {
            const field = (n) => bytes.getUint16(at + 2 * n, true);
            rects.push({ x: field(0), y: field(1), width: field(2), height: field(3),
                         packedX: field(4), packedY: field(5) });
        }
        let packed = null;
        if (count > 0 && at + 4 <= bytes.byteLength) {
            const size = bytes.getUint32(at, true);
            const png = new Blob([new Uint8Array(buffer, at + 4, Math.min(size, buffer.byteLength - at - 4))],
                                 { type: 'image/png' });
            try {
                packed = await createImageBitmap(png);
            } catch (e) {
                shown.errors = ['a frame could not be decoded: ' + e];
                say();
            }
        }
        if (newPicture || canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
            fit();
        }
        if (packed) {
            for (const r of rects) {
                context.clearRect(r.x, r.y, r.width, r.height);
                context.drawImage(packed, r.packedX, r.packedY, r.width, r.height,
                                  r.x, r.y, r.width, r.height);
            }
            packed.close();
        }
        shown.frames++;
        shown.drawLog.push({ frame, rectangles: count, bytes: buffer.byteLength,
                             at: performance.timeOrigin + performance.now() });
        if (shown.drawLog.length > 10000) shown.drawLog.splice(0, 5000);
        send('drawn ' + frame);
    }

    function showHint(hint) {
        canvas.style.cursor = CURSORS[hint.cursor] || 'default';
        if (!hint.help || !pointer) {
            tip.style.display = 'none';
            return;
        }
        tip.textContent = hint.help;
        tip.style.left = (pointer.x + 12) + 'px';
        tip.style.top = (pointer.y + 20) + 'px';
        tip.style.display = 'block';
    }

    function onText(message) {
        if (message.type === 'hello') {
            document.title = message.title;
            shown.window = message.window;
            shown.errors = message.errors || [];
        } else if (message.type === 'status') {
            shown.errors = message.errors || [];
        } else if (message.type === 'hint') {
            hoverAsked = false;
            if (hoverNext) {
                askHover(hoverNext);
            } else {
                showHint(message);
            }
            return;
        } else if (message.type === 'refused') {
            shown.errors = [message.why];
        }
        say();
    }

    function connect() {
        socket = new WebSocket(streamUrl);
        socket.binaryType = 'arraybuffer';
        socket.onopen = () => {
            shown.connected = true;
            lost = '';
            say();
        };
        socket.onmessage = (event) => {
            if (typeof event.data === 'string') {
                onText(JSON.parse(event.data));
            } else {
                // In the order they came: each frame draws over the one before.
                drawing = drawing.then(() => drawFrame(event.data));
            }
        };
        socket.onclose = () => {
            shown.connected = false;
            hoverAsked = false;
            lost = 'no connection to panelhost: trying again';
            say();
            setTimeout(connect, 2000);
        };
    }

    // The panel pixel under a pointer event, or null off the picture.
    function panelPixel(event) {
        const box = canvas.getBoundingClientRect();
        if (!box.width || !box.height) return null;
        const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
        const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
        if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return null;
        return { x, y };
    }

    // One question at a time; the newest place waits for the answer.
    function askHover(at) {
        hoverNext = null;
        hoverAsked = true;
        send('hover ' + at.x + ' ' + at.y);
    }

    canvas.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        const at = panelPixel(event);
        if (at) send('click ' + at.x + ' ' + at.y);
    });
    canvas.addEventListener('pointermove', (event) => {
        if (event.pointerType !== 'mouse') return;
        pointer = { x: event.clientX, y: event.clientY };
        const at = panelPixel(event);
        if (!at) return;
        if (hoverAsked) {
            hoverNext = at;
        } else {
            askHover(at);
        }
    });
    canvas.addEventListener('pointerleave', () => {
        pointer = null;
        hoverNext = null;
        tip.style.display = 'none';
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    connect();
})();
