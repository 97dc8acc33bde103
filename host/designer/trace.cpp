#include "trace.h"

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

constexpr std::string_view header_usage = "expected a header \"time,VAR,VAR...\"";

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        size_t comma = line.find(',');
        fields.push_back(trim(line.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

bool is_skipped(std::string_view line) {
    line = trim(line);
    return line.empty() || line.starts_with('#');
}

}  // namespace

Trace parse_trace(std::string_view text, std::string_view source_name) {
    auto error = [&](int line, std::string what) {
        return host::Error{.file = std::string(source_name),
                           .line = static_cast<uint32_t>(line),
                           .message = std::move(what),
                           .exit_code = host::EXIT_USAGE};
    };
    std::vector<std::string_view> lines = split_lines(text);
    size_t i = 0;
    while (i < lines.size() && is_skipped(lines[i])) ++i;
    if (i == lines.size()) throw error(static_cast<int>(i) + 1, std::string(header_usage));

    Trace trace;
    int header_line = static_cast<int>(i) + 1;
    std::vector<std::string_view> header = split_fields(lines[i]);
    if (!equals_ignoring_case(header[0], "time") || header.size() < 2) {
        throw error(header_line, std::string(header_usage) + ", found " + in_quotes(trim(lines[i])));
    }
    for (size_t column = 1; column < header.size(); ++column) {
        std::optional<uint32_t> id = host::parse_uint32(header[column]);
        if (!id || *id == 0) {
            throw error(header_line, "expected a variable number in column " + std::to_string(column + 1) +
                                          ", found " + in_quotes(header[column]));
        }
        if (std::find(trace.variables.begin(), trace.variables.end(), *id) != trace.variables.end()) {
            throw error(header_line, "duplicate variable " + std::to_string(*id) + " in column " +
                                          std::to_string(column + 1));
        }
        trace.variables.push_back(*id);
    }

    for (++i; i < lines.size(); ++i) {
        int line = static_cast<int>(i) + 1;
        if (is_skipped(lines[i])) continue;
        std::vector<std::string_view> fields = split_fields(lines[i]);
        if (fields.size() != header.size()) {
            throw error(line, "expected " + std::to_string(header.size()) + " values as in the header, found " +
                                   std::to_string(fields.size()));
        }
        TraceRow row{.line = line};
        std::optional<double> time = host::parse_double(fields[0]);
        if (!time || !std::isfinite(*time)) {
            throw error(line, "expected a time in seconds in column 1, found " + in_quotes(fields[0]));
        }
        if (!trace.rows.empty() && !(*time > trace.rows.back().time)) {
            throw error(line, "expected a time after " + format_double(trace.rows.back().time) + ", found " +
                                   in_quotes(fields[0]));
        }
        row.time = *time;
        for (size_t column = 1; column < fields.size(); ++column) {
            std::optional<double> value = host::parse_double(fields[column]);
            if (!value) {
                throw error(line, "expected a number in column " + std::to_string(column + 1) + " (variable " +
                                       std::to_string(trace.variables[column - 1]) + "), found " +
                                       in_quotes(fields[column]));
            }
            row.values.push_back(*value);
        }
        trace.rows.push_back(std::move(row));
    }
    if (trace.rows.empty()) throw error(static_cast<int>(lines.size()) + 1, "expected at least one sample row");
    return trace;
}

Trace load_trace(const std::filesystem::path& file) {
    return parse_trace(host::read_file(file.string()), file.string());
}

}  // namespace designer
