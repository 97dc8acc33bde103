#pragma once

// The browsers watching the panel, as the panel's thread keeps them: for each,
// the window it shows and the tiles of that window it has not been sent yet.
// A window's new picture marks its changed tiles owed to every browser of the
// window; a browser is sent what it owes as soon as it may take a frame (it
// has drawn all but one of those sent before). Browsers in step owe the same
// tiles and share one message; one that lags owes more, and gets it all at
// once when it is ready: it skips frames and never holds back the panel or the
// others. A new browser owes the whole picture. A steady panel sends nothing.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image.h"
#include "picture_tiles.h"

namespace host::serve {

using ClientId = uint64_t;

// Where frames go: the web server, or a test's list.
class FrameOutbox {
public:
    virtual ~FrameOutbox() = default;
    virtual void send_frame(ClientId client, std::shared_ptr<const std::string> message) = 0;
};

// Frames a browser may have on its way before it says it drew one.
inline constexpr size_t FRAMES_IN_FLIGHT = 2;

class PanelStreams {
public:
    explicit PanelStreams(FrameOutbox& outbox) : outbox_(outbox) {}

    // A browser that shows window `window` (its place in the panel's windows):
    // it owes the whole picture, and is sent it now if the window has one.
    void join(ClientId client, size_t window);
    void leave(ClientId client);
    // The browser drew frame `frame` (the number in the message it was sent):
    // it may take the next, and is sent what it owes now.
    void drawn(ClientId client, uint32_t frame);
    // Every browser starts again from a whole picture (the panel was built anew).
    void restart();

    // The windows some browser shows: the ones to draw.
    std::vector<size_t> watched_windows() const;
    // The window's picture as it is now.
    void publish(size_t window, const Image& picture);
    // Messages built so far (for the tests: browsers in step share one).
    uint64_t messages_built() const { return messages_built_; }

private:
    struct Client {
        size_t window = 0;
        TileSet owed;
        bool new_picture = true;         // owes a whole picture of a new size
        std::deque<uint32_t> in_flight;  // frames sent and not yet drawn
    };
    struct Window {
        Image picture;
        bool drawn = false;  // `picture` holds a picture
        uint32_t frame = 0;  // the last frame number given out
    };
    void send_owed(size_t window);

    FrameOutbox& outbox_;
    std::map<ClientId, Client> clients_;
    std::map<size_t, Window> windows_;
    TileSet changed_;
    uint64_t messages_built_ = 0;
};

}  // namespace host::serve
