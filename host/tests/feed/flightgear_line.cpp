// What FlightGear's generic protocol writes for one set of property values,
// from a protocol file: each chunk's node value times its factor plus its
// offset, printed with its format, the chunks joined by the var_separator and
// ended by the line_separator. The feed tests send this line to panelhost to
// check the protocol file's conversions.
//
//   flightgear_line PROTOCOL.xml VALUES   VALUES: lines "NODE=NUMBER"; a node
//                                         not given is 0, as an unset property
//
// A format must hold exactly one %f or %d and no other %. A comment that holds
// "--" is refused, as FlightGear's XML reader refuses the whole file for it.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string read_all(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the first <tag>...</tag> in `block`, or `otherwise`.
std::string tag(const std::string& block, const std::string& name,
                const std::string& otherwise = "") {
    const size_t open = block.find("<" + name + ">");
    if (open == std::string::npos) return otherwise;
    const size_t start = open + name.size() + 2;
    return block.substr(start, block.find("</" + name + ">", start) - start);
}

std::string separator(const std::string& written) {
    if (written == "newline") return "\n";
    if (written == "tab") return "\t";
    if (written == "space") return " ";
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: flightgear_line PROTOCOL.xml VALUES\n");
        return 2;
    }
    const std::string protocol = read_all(argv[1]);
    for (size_t open = protocol.find("<!--"); open != std::string::npos;
         open = protocol.find("<!--", open + 4)) {
        const size_t close = protocol.find("-->", open + 4);
        if (close == std::string::npos ||
            protocol.substr(open + 4, close - open - 4).find("--") != std::string::npos) {
            std::fprintf(stderr, "flightgear_line: not well-formed: a comment holds \"--\"\n");
            return 1;
        }
    }
    std::map<std::string, double> values;
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
    }
    const std::string output = tag(protocol, "output");
    const std::string between = separator(tag(output, "var_separator"));
    std::string out;
    int chunks = 0;
    for (size_t at = output.find("<chunk>"); at != std::string::npos && chunks < 1000;
         at = output.find("<chunk>", at + 1), ++chunks) {
        const std::string chunk = output.substr(at, output.find("</chunk>", at) - at);
        const std::string format = tag(chunk, "format");
        const size_t percent = format.find('%');
        const bool one = percent != std::string::npos &&
                         format.find('%', percent + 1) == std::string::npos &&
                         percent + 1 < format.size() &&
                         (format[percent + 1] == 'f' || format[percent + 1] == 'd');
        if (!one) {
            std::fprintf(stderr, "flightgear_line: a format of another kind: %s\n", format.c_str());
            return 1;
        }
        const double v = values[tag(chunk, "node")] * std::stod(tag(chunk, "factor", "1")) +
                         std::stod(tag(chunk, "offset", "0"));
        char text[256];
        if (format[percent + 1] == 'f') {
            std::snprintf(text, sizeof text, format.c_str(), v);
        } else {
            std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(v));
        }
        if (chunks > 0) out += between;
        out += text;
    }
    out += separator(tag(output, "line_separator"));
    std::fputs(out.c_str(), stdout);
    return 0;
}
