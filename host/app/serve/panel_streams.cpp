#include "panel_streams.h"

#include <algorithm>

#include "frame_message.h"

namespace host::serve {

void PanelStreams::join(ClientId client, size_t window) {
    Client c;
    c.window = window;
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
    flight.pop_front();
    send_owed(it->second.window);
}

void PanelStreams::restart() {
    windows_.clear();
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
        if (changed_.any()) {
            for (auto& [id, c] : clients_) {
                if (c.window == window && !c.new_picture) add_tiles(c.owed, changed_);
            }
        }
    }
    w.picture = picture;
    w.drawn = true;
    send_owed(window);
}

void PanelStreams::send_owed(size_t window) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.drawn) return;
    Window& w = found->second;

    // One message for every ready browser that owes the same.
    struct Built {
        bool new_picture;
        TileSet owed;
        uint32_t frame;
        std::shared_ptr<const std::string> message;
    };
    std::vector<Built> built;
    for (auto& [id, c] : clients_) {
        if (c.window != window || c.in_flight.size() >= FRAMES_IN_FLIGHT) continue;
        if (c.new_picture) {
            c.owed = tiles_over(w.picture.width, w.picture.height, true);
        } else if (!c.owed.any()) {
            continue;
        }
        auto same = std::find_if(built.begin(), built.end(), [&](const Built& b) {
            return b.new_picture == c.new_picture && b.owed == c.owed;
        });
        if (same == built.end()) {
            const std::vector<Rect> rects =
                tile_rectangles(c.owed, w.picture.width, w.picture.height);
            const uint32_t frame = ++w.frame;
            built.push_back({c.new_picture, c.owed, frame,
                             std::make_shared<const std::string>(
                                 frame_message(w.picture, rects, frame, c.new_picture))});
            ++messages_built_;
            same = built.end() - 1;
        }
        outbox_.send_frame(id, same->message);
        c.in_flight.push_back(same->frame);
        c.owed = tiles_over(w.picture.width, w.picture.height, false);
        c.new_picture = false;
    }
}

}  // namespace host::serve
