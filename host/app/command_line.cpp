#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

const char* const USAGE =
    "usage: panelhost render MODULE.gau \"Gauge Name\" [--set ID=VALUE]... [--fail KEY]...\n"
    "                        [--cycles N] [--scale S] [--model FILE] [--font-dir DIR]... --out FILE.png\n"
    "       panelhost bench [--gauges DIR] [--seconds S] [--set ID=VALUE]... [--fail KEY]...\n"
    "                       [--model FILE] [--font-dir DIR]...\n"
    "       panelhost fonts [FONT NAME]... [--font-dir DIR]...\n";

namespace {

bool to_u32(const std::string& s, uint32_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (errno != 0 || end != s.c_str() + s.size() || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    CommandLine& c = p.line;
    if (args.empty()) {
        p.error = "no command given (render, bench or fonts)";
        return p;
    }
    c.command = args[0];
    if (c.command != "render" && c.command != "bench" && c.command != "fonts") {
        p.error = "unknown command '" + c.command + "' (render, bench or fonts)";
        return p;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--set") {
            if (!value(v)) return p;
            const size_t eq = v.find('=');
            uint32_t id = 0;
            double d = 0;
            if (eq == std::string::npos || !to_u32(v.substr(0, eq), id) || !to_double(v.substr(eq + 1), d)) {
                p.error = "--set wants ID=VALUE, got '" + v + "'";
                return p;
            }
            c.variables.emplace_back(id, d);
        } else if (a == "--fail") {
            if (!value(v)) return p;
            uint32_t key = 0;
            if (!to_u32(v, key) || key == 0) {
                p.error = "--fail wants a failure key above 0, got '" + v + "'";
                return p;
            }
            c.failures.push_back(key);
        } else if (a == "--cycles") {
            if (!value(v)) return p;
            uint32_t n = 0;
            if (!to_u32(v, n) || n > 100000000u) {
                p.error = "--cycles wants a whole number from 0 to 100000000, got '" + v + "'";
                return p;
            }
            c.cycles = static_cast<int>(n);
        } else if (a == "--seconds" || a == "--scale") {
            if (!value(v)) return p;
            double d = 0;
            if (!to_double(v, d) || !(d > 0) || !std::isfinite(d) || d > 1000) {
                p.error = a + " wants a number above 0, got '" + v + "'";
                return p;
            }
            (a == "--seconds" ? c.seconds : c.scale) = d;
        } else if (a == "--font-dir") {
            if (!value(v)) return p;
            c.font_dirs.push_back(v);
        } else if (a == "--model") {
            if (!value(c.model_file)) return p;
        } else if (a == "--out") {
            if (!value(c.out_file)) return p;
        } else if (a == "--gauges") {
            if (!value(c.gauges_dir)) return p;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            p.error = "unknown option " + a;
            return p;
        } else {
            c.positional.push_back(a);
        }
    }
    if (c.command == "render") {
        if (c.positional.size() != 2) {
            p.error = "render wants a module file and a gauge name";
        } else if (c.out_file.empty()) {
            p.error = "render wants --out FILE.png";
        }
    } else if (c.command == "bench" && !c.positional.empty()) {
        p.error = "bench takes no file names (use --gauges DIR)";
    }
    return p;
}

}  // namespace host
