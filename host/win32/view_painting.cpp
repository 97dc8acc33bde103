// Painting the window: the panel over the window's background at its zoom,
// the keys overlay, the pane's labels and the status bar, off screen first.

#include "view_window_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "view_controls.h"

namespace host::view {

// Draws the panel at the top left corner in three steps: blend each pixel over the window's
// background, describe the result as a 32-bit bitmap, and let StretchDIBits scale it by the zoom.
// An empty picture draws nothing.
void ViewWindow::paint_panel(HDC dc) const {
    const RECT area = panel_rect();
    if (picture.width <= 0 || picture.height <= 0) return;
    // Premultiplied pixels over the window's background, as Windows' BGRX.
    std::vector<uint32_t> bgrx(picture.pixels.size());
    const unsigned br = GetRValue(BACKGROUND), bg = GetGValue(BACKGROUND),
                   bb = GetBValue(BACKGROUND);
    for (size_t i = 0; i < bgrx.size(); ++i) {
        const Pixel p = picture.pixels[i];
        // The colours already carry their alpha, so just the background is weighted, by what alpha
        // leaves over; adding 127 rounds to the nearest. With alpha 128 and a background value of
        // 100, rest is 127 and (12700 + 127) / 255 gives 50 to add.
        const unsigned rest = 255u - p.a;
        const unsigned r = p.r + (br * rest + 127) / 255;
        const unsigned g = p.g + (bg * rest + 127) / 255;
        const unsigned b = p.b + (bb * rest + 127) / 255;
        // The sum is capped because a colour larger than its alpha would otherwise spill into the
        // neighbouring channel.
        bgrx[i] = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel, as clicks map
    // Left of the splitter only: a narrowed panel area shows the panel's left part.
    const int saved = SaveDC(dc);
    const RECT shown = panel_area();
    IntersectClipRect(dc, 0, 0, shown.right, client_height());
    StretchDIBits(dc, 0, 0, static_cast<int>(std::lround(picture.width * zoom)),
                  static_cast<int>(std::lround(picture.height * zoom)), 0, 0, picture.width,
                  picture.height, bgrx.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // Takes the clip away again; the labels and the status bar are painted with this same device
    // context and would be cut off at the splitter.
    RestoreDC(dc, saved);
    (void)area;
}

// The box grows with VIEW_KEYS: 24 pixels for the heading and the padding, then 18 per row, the
// same step y takes below. With 10 entries it is 204 high.
void ViewWindow::paint_keys(HDC dc) const {
    if (!keys_shown) return;
    RECT box{MARGIN * 2, MARGIN * 2, MARGIN * 2 + 430,
             MARGIN * 2 + 24 + 18 * static_cast<int>(std::size(VIEW_KEYS))};
    HBRUSH fill = CreateSolidBrush(RGB(250, 250, 235));
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    int y = box.top + 6;
    TextOutA(dc, box.left + 8, y, "Keys", 4);
    y += 18;
    for (const KeyHelp& k : VIEW_KEYS) {
        TextOutA(dc, box.left + 8, y, k.key, static_cast<int>(std::strlen(k.key)));
        TextOutA(dc, box.left + 90, y, k.does, static_cast<int>(std::strlen(k.does)));
        y += 18;
    }
}

// The order decides what lies on top: the panel over the background, the keys box over panel and
// labels, the status bar last.
void ViewWindow::paint(HDC dc, const RECT& client) const {
    HBRUSH back = CreateSolidBrush(BACKGROUND);
    FillRect(dc, &client, back);
    DeleteObject(back);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    paint_panel(dc);
    SetTextColor(dc, RGB(230, 230, 230));
    const char* labels[] = {"Variables (Tab: value box, Enter: set, Up/Down: nudge)", "Failures",
                            "Events sent, newest first"};
    for (int i = 0; i < 3; ++i) {
        TextOutA(dc, side_x(), labels_y(i), labels[i], static_cast<int>(std::strlen(labels[i])));
    }
    paint_keys(dc);
    RECT status{0, client.bottom - STATUS_HEIGHT, client.right, client.bottom};
    const bool error = !error_line().empty();
    HBRUSH bar = CreateSolidBrush(error ? STATUS_ERROR : STATUS_OK);
    FillRect(dc, &status, bar);
    DeleteObject(bar);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string line = status_line();
    RECT text = status;
    text.left += MARGIN;
    DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);
}

void ViewWindow::on_paint() {
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Drawn off screen first, so that the panel never flickers.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    paint(dc, client);
    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(hwnd, &ps);
}

}  // namespace host::view
