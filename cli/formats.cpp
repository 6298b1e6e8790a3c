// The output formats (see formats.h).

#include "cli/formats.h"

#include <cstdio>

namespace cli {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TextField(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

}  // namespace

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
        line += TextField(fields[i].second);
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
