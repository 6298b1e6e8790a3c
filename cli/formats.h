#pragma once
// The three output formats every listing offers: tab-separated text (the
// default, one record a line), JSON (one object a line) and CSV (a header
// line first). Fields are UTF-8 from anywhere, a LAN included: each goes
// through the output rule (text/display_text.h), control characters in the
// format's escape, then each format escapes what it must.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

enum class Format { kText, kJson, kCsv };

// A JSON string, quoted, with quotes, backslashes and control characters
// (DEL and C1 too) escaped.
std::string JsonString(std::string_view utf8);

// One record's fields, in order: (name, value) pairs of strings.
using Fields = std::vector<std::pair<std::string_view, std::string>>;

// The CSV header line of `fields`' names, or "" for the other formats.
std::string HeaderLine(Format format, const Fields& fields);
// One record: tab-separated values (a tab or line end in a value shown as
// \x09, \x0a, \x0d), a JSON object, or a CSV line (quoted where needed).
std::string RecordLine(Format format, const Fields& fields);
// A JSON object of `fields`, then the members of `raw`, whose values are
// JSON text as it is (a number, an array of objects).
std::string JsonObjectWith(const Fields& fields, const Fields& raw);

}  // namespace cli
