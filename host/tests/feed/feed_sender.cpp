// A sender for the feed tests, on loopback only: the datagrams a simulator, a
// damaged one or a flood would send to `panelhost --feed`.
//
//   feed_sender free-port               prints a UDP port of 127.0.0.1 free now
//   feed_sender lines PORT FILE         each line of FILE one datagram, its
//                                       newline kept; \xNN in a line is that byte,
//                                       and a line "@repeat N TEXT" is TEXT N times
//   feed_sender flood PORT N FINAL STOP the N datagrams "seq=I,65=I", then FINAL
//                                       every 50 ms until the file STOP exists
//                                       (at most 120 s)
//
// Every loop is bounded in count and time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "feed_sender: %s\n", what.c_str());
    return 1;
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// "\x41" is 'A', "\n" a newline; everything else as it is.
std::string unescaped(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\x") == 0 && i + 3 < line.size()) {
            out += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (line.compare(i, 2, "\\n") == 0) {
            out += '\n';
            i += 1;
        } else {
            out += line[i];
        }
    }
    return out;
}

bool send(int s, const sockaddr_in& to, const std::string& bytes) {
    return sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return fail("no socket");
    if (mode == "free-port") {
        sockaddr_in a = loopback(0);
        socklen_t size = sizeof a;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return fail("cannot bind");
        std::printf("%d\n", ntohs(a.sin_port));
        return 0;
    }
    if (argc < 4) return fail("usage: free-port | lines PORT FILE | flood PORT N FINAL STOP");
    const sockaddr_in to = loopback(std::atoi(argv[2]));
    if (mode == "lines") {
        std::ifstream in(argv[3]);
        int sent = 0;
        for (std::string line; std::getline(in, line) && sent < 100000;) {
            int times = 1;
            if (line.rfind("@repeat ", 0) == 0) {
                const size_t blank = line.find(' ', 8);
                times = std::atoi(line.substr(8, blank - 8).c_str());
                line = line.substr(blank + 1);
            }
            const std::string bytes = unescaped(line) + "\n";
            for (int i = 0; i < times; ++i, ++sent) {
                if (!send(s, to, bytes)) return fail("send failed");
            }
        }
        std::fprintf(stderr, "feed_sender: %d datagrams sent\n", sent);
        return 0;
    }
    if (mode == "flood" && argc == 6) {
        const long n = std::atol(argv[3]);
        for (long i = 1; i <= n && i <= 10000000; ++i) {
            const std::string line = "seq=" + std::to_string(i) + ",65=" + std::to_string(i) + "\n";
            send(s, to, line);  // a full buffer drops some: that is the flood
        }
        const std::string final_line = std::string(argv[4]) + "\n";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!std::filesystem::exists(argv[5]) && std::chrono::steady_clock::now() < until) {
            send(s, to, final_line);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    return fail("unknown mode " + mode);
}
