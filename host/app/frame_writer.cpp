/*
 * Passes pictures from the calling thread to a fixed set of worker threads through a bounded
 * queue. Both write() forms build a job for give(), which waits for room, numbers the job and
 * queues it; work() takes jobs from the front and writes them with the lock released. One mutex
 * guards the queue, the counts, the paths in flight, the spare images and the errors. Recorded
 * errors are not cleared when give() or finish() throws one, so later calls throw again.
 */
#include "frame_writer.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "png_file.h"

namespace host {

unsigned FrameWriter::processors() { return std::max(1u, std::thread::hardware_concurrency()); }

FrameWriter::FrameWriter(unsigned workers) {
    if (workers == 0) workers = processors();
    limit_ = 2 * static_cast<size_t>(workers);
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

FrameWriter::~FrameWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Errors are not thrown from here; a caller that wants them calls finish() first.
        done_.wait(lock, [this] { return finished_ == given_; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void FrameWriter::throw_first_error_locked() const {
    if (errors_.empty()) return;
    throw std::min_element(errors_.begin(), errors_.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    })->second;
}

void FrameWriter::write(std::string path, Image picture, const std::string& source, uint32_t line) {
    give({0, std::move(path), std::move(picture), source, line, {}});
}

void FrameWriter::write(std::string path, std::function<void(Image&)> draw,
                        const std::string& source, uint32_t line) {
    give({0, std::move(path), Image{}, source, line, std::move(draw)});
}

void FrameWriter::give(Job job) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return waiting_.size() < limit_; });
    job.number = given_++;
    in_flight_.insert(job.path);
    waiting_.push_back(std::move(job));
    lock.unlock();
    wanted_.notify_one();
    // The job is queued already, so it is still written when an earlier picture's error is thrown
    // here.
    lock.lock();
    throw_first_error_locked();
}

void FrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_ == given_; });
    throw_first_error_locked();
}

bool FrameWriter::writing(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return in_flight_.count(path) != 0;
}

Image FrameWriter::spare() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spares_.empty()) return {};
    Image picture = std::move(spares_.back());
    spares_.pop_back();
    return picture;
}

void FrameWriter::work() {
    PngScratch scratch;  // this worker's, from one picture to the next
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and nothing left
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        done_.notify_all();  // room for the next picture
        std::optional<Error> error;
        try {
            if (job.draw) {
                // spare() locks mutex_ itself, so it may be called only while this thread has
                // released it.
                job.picture = spare();
                job.draw(job.picture);
            }
            write_png(job.path, job.picture, scratch);
        } catch (const Error& e) {
            error = e;
        } catch (const std::bad_alloc&) {
            error = Error{.file = job.path, .message = "not enough memory for the picture"};
        } catch (const std::exception& e) {
            error = Error{.file = job.path, .message = exception_message(e)};
        }
        if (error && !job.source.empty()) {
            error = Error{.file = job.source,
                          .line = job.line,
                          .message = format_error(*error),
                          .exit_code = error->exit_code};
        }
        lock.lock();
        if (spares_.size() < limit_) spares_.push_back(std::move(job.picture));
        // Recorded before finished_ grows, under the same lock, so a finish() that sees the counts
        // meet also sees the error.
        if (error) errors_.emplace_back(job.number, std::move(*error));
        // Erasing by iterator removes one entry; erasing by value would also drop another job's
        // entry for the same path.
        in_flight_.erase(in_flight_.find(job.path));
        ++finished_;
        lock.unlock();
        // give(), finish() and the destructor wait on done_ for different conditions, so waking
        // just one could pick the wrong waiter.
        done_.notify_all();
    }
}

}  // namespace host
