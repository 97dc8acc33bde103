#pragma once

// Writes numbered pictures as PNG files on worker threads, while the caller
// goes on drawing the next ones. Each picture is encoded and written exactly
// as write_png does it on the calling thread; only when it happens differs.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "error.h"
#include "image.h"

namespace host {

class FrameWriter {
public:
    // `workers` threads (0: one for each processor, at least one). At most two
    // pictures for each worker wait, so that memory stays bounded when drawing
    // outruns writing.
    explicit FrameWriter(unsigned workers);
    ~FrameWriter();  // waits for every picture given
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Hands a picture over; waits while too many are waiting. Throws the
    // first Error of the pictures written so far (in the order given). With a
    // `source`, a picture's error is thrown located there, "source:line: ...",
    // as it would have been had the picture been written at that line.
    void write(std::string path, Image picture, const std::string& source = {}, uint32_t line = 0);
    // The same for a picture the worker draws first: `draw` draws it into the
    // image it is given (the storage of a picture written before, or empty).
    // An Error it throws is the picture's error.
    void write(std::string path, std::function<void(Image&)> draw, const std::string& source = {},
               uint32_t line = 0);
    // Waits until every picture is written; throws the first Error in the
    // order given.
    void finish();
    // Whether a picture for `path` is given and not yet written: the writer
    // keeps only the paths in flight, however many pictures it wrote.
    bool writing(const std::string& path);
    // The storage of a picture written already, to draw the next one into
    // (Panel::draw), or an empty image: large pictures are not allocated anew
    // for every frame.
    Image spare();

    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }
    // The processors of this machine, at least one: the number of workers 0 asks for.
    static unsigned processors();

private:
    struct Job {
        size_t number;
        std::string path;
        Image picture;
        std::string source;
        uint32_t line;
        std::function<void(Image&)> draw;  // none: the picture is drawn already
    };
    void give(Job job);
    void work();
    void throw_first_error_locked() const;

    std::mutex mutex_;
    std::condition_variable wanted_;  // a job is waiting, or the writer stops
    std::condition_variable done_;    // a job finished
    std::deque<Job> waiting_;
    std::multiset<std::string> in_flight_;  // the paths of the jobs given and not finished
    std::vector<Image> spares_;             // pictures written, at most limit_ of them
    size_t given_ = 0;
    size_t finished_ = 0;
    size_t limit_ = 2;
    bool stopping_ = false;
    // Errors by picture number; the first one given is reported.
    std::vector<std::pair<size_t, Error>> errors_;
    std::vector<std::thread> threads_;
};

}  // namespace host
