/*
 * Decides which browser is sent which frame, and when. A published picture is compared with the
 * stored one, its changed tiles are added to what each browser owes, and the version goes up.
 * Joining, a drawn frame and publishing all end in send_owed, which serves the browsers that are
 * behind and have room in flight. Built messages are kept until the next version.
 */
#include "panel_streams.h"

#include <algorithm>

#include "frame_message.h"

namespace host::serve {

void PanelStreams::join(ClientId client, size_t window) {
    Client c;
    c.window = window;
    // A new client has version 0 as sent, while the first published picture is version 1, so it
    // counts as behind wherever there is a picture.
    clients_[client] = std::move(c);
    send_owed(window);
}

void PanelStreams::leave(ClientId client) { clients_.erase(client); }

void PanelStreams::drawn(ClientId client, uint32_t frame) {
    const auto it = clients_.find(client);
    if (it == clients_.end()) return;
    std::deque<uint32_t>& flight = it->second.in_flight;
    // Frames are drawn in the order sent; a number never sent takes none.
    if (std::find(flight.begin(), flight.end(), frame) == flight.end()) return;
    while (!flight.empty() && flight.front() != frame) flight.pop_front();
    // Frames sent before the confirmed one count as drawn too: with 5 and 6 in flight, "drawn 6"
    // frees both places.
    flight.pop_front();
    send_owed(it->second.window);
}

void PanelStreams::restart() {
    for (auto& [index, w] : windows_) {
        // Holds back sending until publish brings a picture; the old one stays stored but is not
        // compared again.
        w.drawn = false;
        w.whole.reset();
        w.since.clear();
    }
    for (auto& [id, c] : clients_) {
        c.owed = TileSet{};
        c.new_picture = true;
    }
}

std::vector<size_t> PanelStreams::watched_windows() const {
    std::vector<size_t> out;
    for (const auto& [id, c] : clients_) {
        if (std::find(out.begin(), out.end(), c.window) == out.end()) out.push_back(c.window);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void PanelStreams::publish(size_t window, const Image& picture) {
    Window& w = windows_[window];
    const bool resized =
        !w.drawn || w.picture.width != picture.width || w.picture.height != picture.height;
    if (resized) {
        for (auto& [id, c] : clients_) {
            if (c.window == window) c.new_picture = true;
        }
    } else {
        changed_ = tiles_over(picture.width, picture.height, false);
        mark_changes(w.picture, picture, changed_);
        if (!changed_.any()) return;
        for (auto& [id, c] : clients_) {
            // A browser that owes a whole picture needs no tiles, and its grid may have another
            // size.
            if (c.window == window && !c.new_picture) add_tiles(c.owed, changed_);
        }
    }
    new_version(w);
    w.picture = picture;
    w.drawn = true;
    send_owed(window);
}

void PanelStreams::new_version(Window& w) {
    ++w.version;
    w.whole.reset();
    w.since.clear();
}

std::shared_ptr<const std::string> PanelStreams::message_for(Window& w, const Client& c) {
    const Image& picture = w.picture;
    if (c.new_picture) {
        if (!w.whole) {
            const Rect all{0, 0, picture.width, picture.height};
            w.whole = std::make_shared<const std::string>(
                frame_message(picture, {&all, 1}, w.version, true));
            ++messages_built_;
        }
        return w.whole;
    }
    // Every browser last sent the same version owes the same tiles.
    std::shared_ptr<const std::string>& m = w.since[c.sent];
    if (!m) {
        const std::vector<Rect> rects = tile_rectangles(c.owed, picture.width, picture.height);
        m = std::make_shared<const std::string>(frame_message(picture, rects, w.version, false));
        ++messages_built_;
    }
    return m;
}

void PanelStreams::send_owed(size_t window) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.drawn) return;
    Window& w = found->second;
    for (auto& [id, c] : clients_) {
        if (c.window != window || c.in_flight.size() >= FRAMES_IN_FLIGHT) continue;
        // A new picture, of a new size or after a restart, is a new version too.
        if (c.sent == w.version) continue;
        outbox_.send_frame(id, message_for(w, c));
        c.in_flight.push_back(w.version);
        c.sent = w.version;
        // An empty grid of this picture's size, ready for the changes the next publish adds.
        c.owed = tiles_over(w.picture.width, w.picture.height, false);
        c.new_picture = false;
    }
}

}  // namespace host::serve
