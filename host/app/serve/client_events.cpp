/*
 * A mutex-guarded queue between two threads: push appends and wakes a waiter, take empties it
 * whole, in arrival order.
 */
#include "client_events.h"

namespace host::serve {

void ClientEvents::push(const ClientEvent& event) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (event.kind == ClientEventKind::message) {
            if (messages_ >= MAX_WAITING_MESSAGES) return;
            ++messages_;
        }
        waiting_.push_back(event);
    }
    arrived_.notify_one();
}

std::vector<ClientEvent> ClientEvents::take(std::chrono::steady_clock::time_point until) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_until(lock, until, [&] { return !waiting_.empty(); });
    std::vector<ClientEvent> out(waiting_.begin(), waiting_.end());
    waiting_.clear();
    // Cleared together with the queue, so the limit counts messages still waiting.
    messages_ = 0;
    return out;
}

}  // namespace host::serve
