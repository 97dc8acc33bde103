// The frames the browsers get: the changed tiles of a window's picture, as
// rectangles of PNG; a browser that lags skips frames and catches up at once;
// every browser's frames, drawn in order, give the picture as it is.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "frame_message.h"
#include "panel_streams.h"
#include "picture_tiles.h"
#include "stb_image.h"

namespace host::serve {
namespace {

// A frame message as the page reads it.
struct ReadFrame {
    bool new_picture = false;
    uint32_t frame = 0;
    int width = 0;
    int height = 0;
    std::vector<std::pair<Rect, Image>> parts;
};

uint32_t get(const std::string& m, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(static_cast<uint8_t>(m.at(at + i))) << (8 * i);
    return v;
}

ReadFrame read_frame(const std::string& m) {
    ReadFrame f;
    EXPECT_EQ(static_cast<uint8_t>(m.at(0)), FRAME_MESSAGE);
    f.new_picture = (static_cast<uint8_t>(m.at(1)) & NEW_PICTURE) != 0;
    const uint32_t count = get(m, 2, 2);
    f.frame = get(m, 4, 4);
    f.width = static_cast<int>(get(m, 8, 2));
    f.height = static_cast<int>(get(m, 10, 2));
    std::vector<PackedRect> rects;
    size_t at = FRAME_HEADER_BYTES;
    for (uint32_t i = 0; i < count; ++i, at += RECTANGLE_BYTES) {
        const auto field = [&](int n) { return static_cast<int>(get(m, at + 2 * n, 2)); };
        rects.push_back({{field(0), field(1), field(2), field(3)}, field(4), field(5)});
    }
    const uint32_t size = get(m, at, 4);
    at += 4;
    EXPECT_EQ(at + size, m.size());
    if (count == 0) return f;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(m.data() + at),
                              static_cast<int>(size), &w, &h, &n, 4);
    EXPECT_NE(rgba, nullptr);
    if (rgba == nullptr) return f;
    for (const PackedRect& p : rects) {
        EXPECT_LE(p.packed_x + p.in_picture.width, w);
        EXPECT_LE(p.packed_y + p.in_picture.height, h);
        Image part(p.in_picture.width, p.in_picture.height);
        for (int y = 0; y < part.height; ++y) {
            std::memcpy(&part.at(0, y),
                        rgba + (static_cast<size_t>(p.packed_y + y) * w + p.packed_x) * 4,
                        static_cast<size_t>(part.width) * 4);
        }
        f.parts.push_back({p.in_picture, std::move(part)});
    }
    stbi_image_free(rgba);
    return f;
}

// What a page's canvas holds after drawing the frame over what it held.
void draw(const ReadFrame& f, Image& canvas) {
    if (f.new_picture || canvas.width != f.width || canvas.height != f.height)
        canvas = Image(f.width, f.height);
    for (const auto& [r, part] : f.parts) {
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) canvas.at(r.x + x, r.y + y) = part.at(x, y);
    }
}

struct Sent {
    ClientId client;
    std::shared_ptr<const std::string> message;
};

struct Outbox : FrameOutbox {
    std::vector<Sent> sent;
    void send_frame(ClientId client, std::shared_ptr<const std::string> message) override {
        sent.push_back({client, std::move(message)});
    }
    std::vector<Sent> take() { return std::exchange(sent, {}); }
};

// A picture of opaque pixels that differ from each other, so that any
// misplaced rectangle shows.
Image patterned(int w, int h, int seed) {
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            im.at(x, y) = opaque(static_cast<uint8_t>(x * 7 + seed), static_cast<uint8_t>(y * 3),
                                 static_cast<uint8_t>(x ^ y));
    return im;
}

TEST(ServeTiles, RectanglesJoinRunsOfTheSameColumnsAndStopAtTheEdges) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::pair<int, int>> tiles;  // column, row
        std::vector<Rect> rects;
    };
    // clang-format off
    const Case CASES[] = {
        {"none",                    64, 64, {},                               {}},
        {"one",                     64, 64, {{1, 2}},                         {{16, 32, 16, 16}}},
        {"a run of a row",          64, 64, {{0, 0}, {1, 0}, {2, 0}},         {{0, 0, 48, 16}}},
        {"a block",                 64, 64, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {{16, 16, 32, 32}}},
        {"two apart on a row",      64, 64, {{0, 0}, {3, 0}},                 {{0, 0, 16, 16}, {48, 0, 16, 16}}},
        {"an L",                    64, 64, {{0, 0}, {0, 1}, {1, 1}},         {{0, 0, 16, 16}, {0, 16, 32, 16}}},
        {"a column with a gap",     64, 64, {{2, 0}, {2, 2}},                 {{32, 0, 16, 16}, {32, 32, 16, 16}}},
        {"a diagonal",              64, 64, {{0, 0}, {1, 1}, {2, 2}},         {{0, 0, 16, 16}, {16, 16, 16, 16}, {32, 32, 16, 16}}},
        {"clipped at the corner",   20, 18, {{1, 1}},                         {{16, 16, 4, 2}}},
        {"all of an odd size",      33, 17, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 0, 33, 17}}},
    };
    // clang-format on
    for (const Case& c : CASES) {
        TileSet t = tiles_over(c.width, c.height, false);
        for (auto [column, row] : c.tiles)
            t.marked[static_cast<size_t>(row) * t.columns + column] = 1;
        EXPECT_EQ(tile_rectangles(t, c.width, c.height), c.rects) << c.what;
    }
}

TEST(ServeTiles, AChangedPixelMarksItsTileAlone) {
    const Image before = patterned(50, 40, 0);
    // clang-format off
    const struct { int x, y, column, row; } CASES[] = {
        {0, 0, 0, 0}, {15, 15, 0, 0}, {16, 15, 1, 0}, {49, 39, 3, 2}, {48, 32, 3, 2}, {31, 16, 1, 1},
    };
    // clang-format on
    for (const auto& c : CASES) {
        Image after = before;
        after.at(c.x, c.y).r ^= 1;
        TileSet t = tiles_over(50, 40, false);
        mark_changes(before, after, t);
        TileSet expected = tiles_over(50, 40, false);
        expected.marked[static_cast<size_t>(c.row) * expected.columns + c.column] = 1;
        EXPECT_EQ(t, expected) << c.x << "," << c.y;
    }
    TileSet none = tiles_over(50, 40, false);
    mark_changes(before, before, none);
    EXPECT_FALSE(none.any());
}

TEST(ServeFrames, PackedRectanglesNeitherOverlapNorLeaveThePackedPicture) {
    // clang-format off
    const std::vector<std::vector<Rect>> CASES = {
        {{0, 0, 640, 350}},
        {{0, 0, 16, 16}, {32, 0, 48, 16}, {0, 16, 96, 32}, {200, 200, 16, 64}},
        {{0, 0, 16, 160}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 0, 16, 16}, {64, 0, 16, 16}},
        {{0, 0, 300, 16}, {0, 16, 16, 16}},
    };
    // clang-format on
    for (const std::vector<Rect>& rects : CASES) {
        int width = 0, height = 0;
        const std::vector<PackedRect> packed = pack_rects(rects, width, height);
        ASSERT_EQ(packed.size(), rects.size());
        long area = 0;
        for (size_t i = 0; i < packed.size(); ++i) {
            const Rect a{packed[i].packed_x, packed[i].packed_y, rects[i].width, rects[i].height};
            EXPECT_EQ(packed[i].in_picture, rects[i]);
            EXPECT_EQ(intersect(a, {0, 0, width, height}), a) << "inside";
            for (size_t j = 0; j < i; ++j) {
                const Rect b{packed[j].packed_x, packed[j].packed_y, rects[j].width,
                             rects[j].height};
                EXPECT_TRUE(intersect(a, b).empty()) << i << " and " << j;
            }
            area += static_cast<long>(a.width) * a.height;
        }
        // Never more than the rectangles' area four times over.
        EXPECT_LE(static_cast<long>(width) * height, 4 * area);
    }
}

TEST(ServeStreams, ANewBrowserGetsTheWholePictureThenOnlyWhatChanged) {
    Outbox out;
    PanelStreams streams(out);
    Image picture = patterned(70, 45, 1);
    streams.join(1, 0);
    EXPECT_TRUE(out.sent.empty()) << "nothing drawn yet";
    EXPECT_EQ(streams.watched_windows(), std::vector<size_t>{0});

    streams.publish(0, picture);
    std::vector<Sent> sent = out.take();
    ASSERT_EQ(sent.size(), 1u);
    ReadFrame first = read_frame(*sent[0].message);
    EXPECT_TRUE(first.new_picture);
    Image canvas;
    draw(first, canvas);
    EXPECT_EQ(canvas.pixels, picture.pixels);

    // Steady: nothing is sent, however often the picture comes.
    streams.drawn(1, first.frame);
    for (int i = 0; i < 3; ++i) streams.publish(0, picture);
    EXPECT_TRUE(out.sent.empty());

    picture.at(20, 30) = opaque(1, 2, 3);
    streams.publish(0, picture);
    sent = out.take();
    ASSERT_EQ(sent.size(), 1u);
    const ReadFrame change = read_frame(*sent[0].message);
    EXPECT_FALSE(change.new_picture);
    ASSERT_EQ(change.parts.size(), 1u);
    EXPECT_EQ(change.parts[0].first, (Rect{16, 16, 16, 16}));
    EXPECT_GT(change.frame, first.frame);
    draw(change, canvas);
    EXPECT_EQ(canvas.pixels, picture.pixels);
}

TEST(ServeStreams, BrowsersInStepShareOneMessage) {
    Outbox out;
    PanelStreams streams(out);
    Image picture = patterned(40, 40, 2);
    streams.join(1, 0);
    streams.join(2, 0);
    streams.publish(0, picture);
    std::vector<Sent> sent = out.take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, sent[1].message);
    EXPECT_EQ(streams.messages_built(), 1u);
}

TEST(ServeStreams, ABrowserThatLagsSkipsFramesAndCatchesUpWithoutHoldingUpTheOther) {
    Outbox out;
    PanelStreams streams(out);
    Image picture = patterned(64, 64, 3);
    streams.join(1, 0);  // draws every frame it gets
    streams.join(2, 0);  // draws none until the end
    std::map<ClientId, Image> canvas;
    std::map<ClientId, int> frames;
    std::vector<uint32_t> waiting;  // browser 2's frames not yet drawn
    const auto deliver = [&] {
        for (const Sent& s : out.take()) {
            const ReadFrame f = read_frame(*s.message);
            draw(f, canvas[s.client]);
            ++frames[s.client];
            if (s.client == 1) {
                streams.drawn(1, f.frame);
            } else {
                waiting.push_back(f.frame);
            }
        }
    };
    streams.publish(0, picture);
    deliver();
    for (int i = 0; i < 10; ++i) {
        picture.at(i * 6, i * 6) = opaque(static_cast<uint8_t>(i), 0, 0);
        streams.publish(0, picture);
        deliver();
        EXPECT_EQ(canvas[1].pixels, picture.pixels) << "frame " << i;
    }
    EXPECT_EQ(frames[1], 11);
    EXPECT_EQ(frames[2], static_cast<int>(FRAMES_IN_FLIGHT));
    EXPECT_NE(canvas[2].pixels, picture.pixels);

    // A number it was never sent frees nothing.
    streams.drawn(2, 999);
    EXPECT_TRUE(out.sent.empty());
    // Drawing the newest of its frames frees both: one message catches it up.
    streams.drawn(2, waiting.back());
    deliver();
    EXPECT_EQ(frames[2], static_cast<int>(FRAMES_IN_FLIGHT) + 1);
    EXPECT_EQ(canvas[2].pixels, picture.pixels);
}

// Browsers as a test drives them: each draws what it is sent onto its canvas,
// and says so when the test lets it (`drawn_now`), or keeps it waiting.
struct Browsers {
    PanelStreams& streams;
    Outbox& out;
    std::map<ClientId, Image> canvas;
    std::map<ClientId, std::deque<uint32_t>> waiting;  // frames drawn, not yet said
    std::map<ClientId, std::vector<std::shared_ptr<const std::string>>> got;

    void deliver() {
        for (const Sent& s : out.take()) {
            const ReadFrame f = read_frame(*s.message);
            draw(f, canvas[s.client]);
            waiting[s.client].push_back(f.frame);
            got[s.client].push_back(s.message);
        }
    }
    // The window's new picture, and what it sends.
    void publish(const Image& picture) {
        streams.publish(0, picture);
        deliver();
    }
    // The browser says it drew the oldest frame it has not said yet.
    void say_drawn(ClientId client) {
        std::deque<uint32_t>& w = waiting[client];
        ASSERT_FALSE(w.empty()) << "browser " << client << " has nothing to say drawn";
        const uint32_t frame = w.front();
        w.pop_front();
        streams.drawn(client, frame);
        deliver();
    }
    void say_all_drawn(ClientId client) {
        while (!waiting[client].empty()) say_drawn(client);
    }
};

TEST(ServeStreams, BrowsersThatSayTheyDrewAtDifferentMomentsStillShareEachVersionsMessage) {
    Outbox out;
    PanelStreams streams(out);
    Browsers b{streams, out};
    Image picture = patterned(96, 64, 5);
    constexpr ClientId N = 9;
    // Browser i says it drew a frame i % 3 cycles after it came: at once, one
    // cycle late (still room for the next frame), or two cycles late (no room
    // when the next cycle comes, so it is sent that frame when it says so).
    const auto lag = [](ClientId id) { return static_cast<uint32_t>(id % 3); };
    for (ClientId id = 1; id <= N; ++id) streams.join(id, 0);
    b.publish(picture);
    for (ClientId id = 1; id <= N; ++id) b.say_all_drawn(id);
    ASSERT_EQ(streams.messages_built(), 1u) << "one whole picture for all";

    std::map<uint32_t, std::shared_ptr<const std::string>> version_message;
    for (int cycle = 0; cycle < 12; ++cycle) {
        picture.at((cycle * 7) % 96, (cycle * 5) % 64) = opaque(static_cast<uint8_t>(cycle), 9, 9);
        b.publish(picture);
        const uint32_t newest = read_frame(*b.got[3].back()).frame;  // browser 3 never lags
        for (ClientId id = 1; id <= N; ++id) {
            while (!b.waiting[id].empty() && b.waiting[id].front() + lag(id) <= newest)
                b.say_drawn(id);
        }
        EXPECT_EQ(streams.messages_built(), 2u + cycle) << "cycle " << cycle;
    }
    for (ClientId id = 1; id <= N; ++id) {
        b.say_all_drawn(id);
        EXPECT_EQ(b.canvas[id].pixels, picture.pixels) << "browser " << id;
        EXPECT_EQ(b.got[id].size(), 13u) << "browser " << id << " skipped none";
        for (size_t i = 1; i < b.got[id].size(); ++i) {
            auto& shared = version_message[read_frame(*b.got[id][i]).frame];
            if (!shared) shared = b.got[id][i];
            EXPECT_EQ(b.got[id][i], shared) << "browser " << id << ", frame " << i;
        }
    }
    EXPECT_EQ(version_message.size(), 12u);
}

TEST(ServeStreams, BrowsersFurtherBehindGetWhatTheyOweEncodedOnceAndThenShareAgain) {
    Outbox out;
    PanelStreams streams(out);
    Browsers b{streams, out};
    Image picture = patterned(80, 48, 6);
    for (ClientId id = 1; id <= 4; ++id) streams.join(id, 0);
    b.publish(picture);
    for (ClientId id = 1; id <= 4; ++id) b.say_all_drawn(id);

    // Browsers 3 and 4 say nothing for five cycles: they take two frames and
    // skip the rest; 1 and 2 take every one.
    for (int cycle = 0; cycle < 5; ++cycle) {
        picture.at(cycle * 15, cycle * 9) = opaque(1, static_cast<uint8_t>(cycle), 1);
        b.publish(picture);
        b.say_all_drawn(1);
        b.say_all_drawn(2);
    }
    EXPECT_EQ(b.got[3].size(), 1 + FRAMES_IN_FLIGHT);
    EXPECT_EQ(b.got[4].size(), 1 + FRAMES_IN_FLIGHT);
    EXPECT_EQ(streams.messages_built(), 6u) << "the laggers built nothing of their own yet";

    // Both catch up, each with one frame of all they owe, built once for both.
    const uint64_t built = streams.messages_built();
    b.say_all_drawn(3);
    b.say_all_drawn(4);
    EXPECT_EQ(streams.messages_built(), built + 1);
    ASSERT_EQ(b.got[3].size(), 2 + FRAMES_IN_FLIGHT);
    EXPECT_EQ(b.got[3].back(), b.got[4].back());
    EXPECT_NE(b.got[3].back(), b.got[1].back()) << "the others' last frame owes less";
    EXPECT_EQ(b.canvas[3].pixels, picture.pixels);
    EXPECT_EQ(b.canvas[4].pixels, picture.pixels);
    // Nothing more is owed: saying the catch-up drawn sends nothing.
    b.say_all_drawn(3);
    EXPECT_EQ(b.got[3].size(), 2 + FRAMES_IN_FLIGHT);

    // Caught up, they share the next version's message with the others.
    picture.at(79, 47) = opaque(2, 2, 2);
    b.publish(picture);
    for (ClientId id = 1; id <= 4; ++id) {
        EXPECT_EQ(b.got[id].back(), b.got[1].back()) << "browser " << id;
        EXPECT_EQ(b.canvas[id].pixels, picture.pixels) << "browser " << id;
    }
    EXPECT_EQ(streams.messages_built(), built + 2);

    // One version behind when it becomes ready, a browser is sent that
    // version's own message, late, and nothing is built for it.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (ClientId id = 1; id <= 3; ++id) b.say_all_drawn(id);
        picture.at(cycle, 47) = opaque(3, 3, static_cast<uint8_t>(cycle));
        b.publish(picture);  // 4 says nothing: it has two frames in flight after
    }
    const size_t had = b.got[4].size();
    b.say_drawn(4);
    ASSERT_EQ(b.got[4].size(), had + 1);
    EXPECT_EQ(b.got[4].back(), b.got[1].back());
    b.say_all_drawn(4);
    EXPECT_EQ(b.canvas[4].pixels, picture.pixels);
    EXPECT_EQ(streams.messages_built(), built + 4);
}

TEST(ServeStreams, ANewBrowserGetsTheWholePictureBuiltOnceAVersionThenSharesTheChanges) {
    Outbox out;
    PanelStreams streams(out);
    Browsers b{streams, out};
    Image picture = patterned(64, 40, 7);
    streams.join(1, 0);
    b.publish(picture);
    b.say_all_drawn(1);
    picture.at(5, 5) = opaque(4, 4, 4);
    b.publish(picture);
    b.say_all_drawn(1);

    const uint64_t built = streams.messages_built();
    streams.join(2, 0);
    streams.join(3, 0);
    b.deliver();
    ASSERT_EQ(b.got[2].size(), 1u);
    EXPECT_EQ(b.got[2][0], b.got[3][0]) << "one whole picture for both";
    EXPECT_TRUE(read_frame(*b.got[2][0]).new_picture);
    EXPECT_EQ(b.canvas[2].pixels, picture.pixels);
    EXPECT_EQ(streams.messages_built(), built + 1);
    EXPECT_EQ(b.got[1].size(), 2u) << "the browser in step is sent nothing again";

    // The new browsers have not said they drew the whole picture yet: they
    // may still take the next version's changes, the same message as 1.
    picture.at(60, 39) = opaque(5, 5, 5);
    b.publish(picture);
    for (ClientId id : {2u, 3u}) {
        ASSERT_EQ(b.got[id].size(), 2u);
        EXPECT_EQ(b.got[id].back(), b.got[1].back());
        EXPECT_EQ(b.canvas[id].pixels, picture.pixels);
    }
    EXPECT_EQ(streams.messages_built(), built + 2);
}

TEST(ServeStreams, FrameNumbersKeepGrowingPastARestart) {
    Outbox out;
    PanelStreams streams(out);
    Browsers b{streams, out};
    Image picture = patterned(32, 32, 8);
    streams.join(1, 0);
    b.publish(picture);
    picture.at(1, 1) = opaque(6, 6, 6);
    b.publish(picture);
    const uint32_t before = b.waiting[1].back();
    streams.restart();
    b.say_drawn(1);  // room for one frame: the whole picture of the new panel
    b.publish(picture);
    ASSERT_EQ(b.waiting[1].size(), 2u);
    EXPECT_GT(b.waiting[1].back(), before) << "an answer to an old frame cannot free a new one";
    EXPECT_TRUE(read_frame(*b.got[1].back()).new_picture);
}

TEST(ServeStreams, APictureOfANewSizeOrARestartIsSentWhole) {
    Outbox out;
    PanelStreams streams(out);
    streams.join(1, 0);
    streams.join(2, 1);
    EXPECT_EQ(streams.watched_windows(), (std::vector<size_t>{0, 1}));
    streams.publish(0, patterned(30, 30, 4));
    std::vector<Sent> sent = out.take();
    ASSERT_EQ(sent.size(), 1u) << "window 1's browser gets nothing of window 0";
    EXPECT_EQ(sent[0].client, 1u);
    streams.drawn(1, read_frame(*sent[0].message).frame);

    const Image larger = patterned(50, 20, 4);
    streams.publish(0, larger);
    sent = out.take();
    ASSERT_EQ(sent.size(), 1u);
    ReadFrame f = read_frame(*sent[0].message);
    EXPECT_TRUE(f.new_picture);
    EXPECT_EQ(f.width, 50);
    EXPECT_EQ(f.height, 20);
    Image canvas;
    draw(f, canvas);
    EXPECT_EQ(canvas.pixels, larger.pixels);
    streams.drawn(1, f.frame);

    streams.restart();
    streams.publish(0, larger);
    sent = out.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(read_frame(*sent[0].message).new_picture);

    streams.leave(1);
    streams.leave(2);
    EXPECT_TRUE(streams.watched_windows().empty());
    streams.publish(0, patterned(50, 20, 9));
    EXPECT_TRUE(out.sent.empty());
}

}  // namespace
}  // namespace host::serve
