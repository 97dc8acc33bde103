// A live feed's datagram: any bytes give pairs to apply or a fault inside the
// datagram, and the feed takes them into a model without growing it.

#include <cmath>
#include <cstdlib>
#include <span>

#include "datagram.h"
#include "feed.h"
#include "fuzz_target.h"

namespace {

// Never delivers anything: the target hands its bytes to the feed through take, so no result
// depends on a network.
class NoSocket : public host::feed::DatagramSocket {
public:
    std::optional<host::feed::ReceivedDatagram> receive(std::span<char>) override {
        return std::nullopt;
    }
    bool wait(double) override { return false; }
};

const host::SimulatorModel& known_model() {
    static const host::SimulatorModel model = [] {
        host::SimulatorModel m;
        host::parse_model("describe 65 raw \"climb\"\nalias 631 itt_1\nvariable 364 1\n",
                          "fuzz-model.txt", m);
        return m;
    }();
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Kept from one input to the next, so a fault must leave count at 0 or an earlier input's
    // pairs would still show.
    static host::feed::ParsedDatagram parsed;
    if (const auto fault = host::feed::parse_datagram(bytes, parsed)) {
        // An offset equal to size passes, as a fault may lie at the very end.
        if (fault->offset > size || fault->why.empty() || parsed.count != 0) std::abort();
    } else {
        if (parsed.count > host::feed::MAX_PAIRS) std::abort();
        for (size_t i = 0; i < parsed.count; ++i) {
            const host::feed::FeedPair& pair = parsed.pairs[i];
            if (!std::isfinite(pair.value)) std::abort();
            // A name is a view and must lie within this input's bytes; an empty one may point
            // anywhere.
            if (!pair.name.empty() && (pair.name.data() < bytes.data() ||
                                       pair.name.data() + pair.name.size() > bytes.data() + size))
                std::abort();
        }
    }
    // A copy for each input, so that values taken from one don't reach the next.
    host::SimulatorModel model = known_model();
    host::feed::Feed feed(std::make_unique<NoSocket>(), {.bind = {.ip = 0x7F000001, .port = 1}},
                          [] { return 0.0; });
    // Runs after a parse fault too, since take gets the raw bytes and not the parsed pairs.
    feed.take(bytes, false, {.ip = 0x7F000001, .port = 2}, model);
    (void)feed.status_line();
    (void)feed.take_notes();
    // Only the three variables the model knew may hold values.
    for (const auto& [id, value] : model.variables()) {
        // These ids come from known_model's text and must change with it.
        if (id != 65 && id != 631 && id != 364) std::abort();
        if (!std::isfinite(value)) std::abort();
    }
    return 0;
}
