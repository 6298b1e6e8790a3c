// The output formats (see formats.h).

#include "cli/formats.h"

#include <cstdio>

#include "text/display_text.h"

namespace cli {

namespace {

// JSON's own escapes: short ones where it has them, \u00XX for the rest.
std::string JsonEscape(char32_t codePoint) {
  switch (codePoint) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(codePoint));
  return escaped;
}

// No line end is left after the rule, so quoting is for commas and quotes.
std::string CsvField(std::string_view value) {
  std::string shown = DisplayText(value);
  if (shown.find_first_of(",\"") == std::string::npos) return shown;
  std::string out = "\"";
  for (char c : shown) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string quoted;
  quoted.reserve(utf8.size());
  for (char c : utf8) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return '"' + DisplayText(quoted, JsonEscape) + '"';
}

std::string HeaderLine(Format format, const Fields& fields) {
  if (format != Format::kCsv) return {};
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(fields[i].first);
  }
  return line;
}

std::string RecordLine(Format format, const Fields& fields) {
  std::string line;
  if (format == Format::kJson) line += '{';
  for (size_t i = 0; i < fields.size(); ++i) {
    switch (format) {
      case Format::kText:
        if (i) line += '\t';
        line += DisplayText(fields[i].second);
        break;
      case Format::kCsv:
        if (i) line += ',';
        line += CsvField(fields[i].second);
        break;
      case Format::kJson:
        if (i) line += ',';
        line += JsonString(fields[i].first) + ':' + JsonString(fields[i].second);
        break;
    }
  }
  if (format == Format::kJson) line += '}';
  return line;
}

std::string JsonObjectWith(const Fields& fields, const Fields& raw) {
  std::string line = RecordLine(Format::kJson, fields);
  line.pop_back();  // the closing brace
  for (const auto& [name, json] : raw) {
    if (line.size() > 1) line += ',';
    line += JsonString(name) + ':' + json;
  }
  return line + '}';
}

}  // namespace cli
