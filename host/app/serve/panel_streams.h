#pragma once

// The browsers watching the panel, as the panel's thread keeps them: for each,
// the window it shows, the version of that window's picture it was last sent,
// and the tiles changed since. A window's picture gets a new version whenever it
// changes; a browser is sent what it owes as soon as it may take a frame (it has
// drawn all but one of those sent before).
//
// What a frame costs does not grow with the browsers: each version's changes
// are encoded once, and every browser one version behind is sent that same
// message, whenever it becomes ready (browsers that say they drew at different
// moments are still in step). Only a browser further behind owes more: it gets
// all it owes at once, encoded once for all that were last sent the same
// version. So a browser that lags skips frames and never holds back the panel or
// the others. A new browser gets the whole picture, built once a version. A
// steady panel sends nothing.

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
    // The window's picture as it is now: a new version if it differs.
    void publish(size_t window, const Image& picture);
    // Messages built so far (for the tests: browsers in step share one).
    uint64_t messages_built() const { return messages_built_; }

private:
    struct Client {
        size_t window = 0;
        uint32_t sent = 0;               // the version last sent
        TileSet owed;                    // the tiles changed since
        bool new_picture = true;         // owes a whole picture of a new size
        std::deque<uint32_t> in_flight;  // frames sent and not yet drawn
    };
    struct Window {
        Image picture;
        bool drawn = false;  // `picture` holds a picture
        // The picture's version, which is the number of every frame that
        // brings a browser up to it; it only grows, so that a browser's frames
        // in flight keep their meaning past a restart.
        uint32_t version = 0;
        // The messages built for this version: the whole picture, and the way
        // up to it from each older version some browser was last sent.
        std::shared_ptr<const std::string> whole;
        std::map<uint32_t, std::shared_ptr<const std::string>> since;
    };
    void new_version(Window& w);
    std::shared_ptr<const std::string> message_for(Window& w, const Client& c);
    void send_owed(size_t window);

    FrameOutbox& outbox_;
    std::map<ClientId, Client> clients_;
    std::map<size_t, Window> windows_;
    TileSet changed_;
    uint64_t messages_built_ = 0;
};

}  // namespace host::serve
