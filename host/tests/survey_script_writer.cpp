// Writes a scenario script from `panelhost inspect --json` alone: every gauge of
// the module placed, one cycle, then one expectation for every element the
// survey gives a script name, with the value the survey saw. Running the script
// checks that the names inspect lists are the ones scripts accept and that its
// values are what a script finds. Fails (exit 1) when the survey is incomplete:
// a gauge without elements, a variable read that the model file does not name.
//
// Usage: survey_script_writer SURVEY.json MODULE OUT.script

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "json_reader.h"

namespace {

// A number as a script reads it back exactly.
std::string number(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

struct Problems {
    int count = 0;
    void add(const std::string& what) {
        std::fprintf(stderr, "survey_script_writer: %s\n", what.c_str());
        ++count;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: survey_script_writer SURVEY.json MODULE OUT.script\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Problems problems;
    std::ostringstream script;
    int expectations = 0;
    try {
        const json::Value survey = json::parse(text);
        const json::Value& gauges = survey.at("gauges");
        for (const json::Value& g : gauges.array) {
            script << "gauge " << quoted(std::string(argv[2]) + "!" + g.at("gauge_name").string)
                   << " at 0,0\n";
        }
        script << "cycles 1\n";
        for (const json::Value& g : gauges.array) {
            const std::string name = g.at("gauge_name").string;
            if (g.at("script_elements").array.empty())
                problems.add(name + ": no elements surveyed");
            for (const json::Value& v : g.at("variables_read").array) {
                if (v.at("name").kind != json::Value::Kind::string ||
                    v.at("unit").kind != json::Value::Kind::string) {
                    problems.add(name + ": variable " + number(v.at("id").number) +
                                 " has no name or unit");
                }
            }
            for (const json::Value& e : g.at("script_elements").array) {
                const json::Value& ref = e.at("script");
                if (ref.kind == json::Value::Kind::null) continue;
                const std::string kind = e.at("kind").string;
                const std::string& element = ref.string;
                if (kind == "string") {
                    script << "expect text " << element << " = " << quoted(e.at("text").string)
                           << "\n";
                } else if (kind == "icon") {
                    const json::Value& picture = e.at("picture");
                    script << "expect picture " << element << " = "
                           << (picture.kind == json::Value::Kind::null ? std::string("none")
                                                                       : number(picture.number))
                           << "\n";
                } else if (kind == "needle") {
                    script << "expect needle " << element << " = " << number(e.at("value").number)
                           << "\n";
                    script << "expect angle " << element << " = " << number(e.at("degrees").number)
                           << " within 1e-9\n";
                } else {
                    problems.add(name + ": element " + element + " of kind " + kind +
                                 " has a script name");
                }
                ++expectations;
            }
        }
    } catch (const std::exception& e) {
        problems.add(std::string(argv[1]) + ": " + e.what());
    }
    if (expectations == 0) problems.add("no element with a script name");
    std::ofstream out(argv[3], std::ios::binary);
    out << script.str();
    std::printf("%s: %d expectations\n", argv[3], expectations);
    return problems.count == 0 && out.good() ? 0 : 1;
}
