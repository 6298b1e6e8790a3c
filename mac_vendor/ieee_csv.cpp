// Reading the registry's CSV files (see ieee_csv.h). One pass over the
// text, quoted fields found with memchr: the four files are 4 MB, read
// on every listing that shows vendors.

#include "mac_vendor/ieee_csv.h"

#include <cstring>
#include <string>

namespace mac_vendor {
namespace {

// Far longer than any record of the registry (a few hundred bytes): a text
// that holds no line end for this long is no listing, and is dropped
// rather than read again with every chunk.
constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

struct Field {
  std::string_view text;       // without its quotes
  bool doubledQuotes = false;  // holds "" for each quote
};

class CsvCursor {
 public:
  explicit CsvCursor(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  bool AtEnd() const { return m_at >= m_end; }
  const char* At() const { return m_at; }
  // The last field reached the end of the text before its record's end.
  bool RanOut() const { return m_ranOut; }

  // The next field of the record; `last` is set when the record ends after it.
  Field Next(bool& last) {
    Field field;
    if (m_at < m_end && *m_at == '"') {
      const char* start = ++m_at;
      for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(m_at, '"', static_cast<std::size_t>(m_end - m_at)));
        if (!quote) {  // unterminated: the rest of the text
          field.text = std::string_view(start, static_cast<std::size_t>(m_end - start));
          m_at = m_end;
          break;
        }
        if (quote + 1 < m_end && quote[1] == '"') {
          field.doubledQuotes = true;
          m_at = quote + 2;
          continue;
        }
        field.text = std::string_view(start, static_cast<std::size_t>(quote - start));
        m_at = quote + 1;
        break;
      }
      // Anything between the closing quote and the separator is dropped.
      while (m_at < m_end && *m_at != ',' && *m_at != '\n') ++m_at;
    } else {
      const char* start = m_at;
      while (m_at < m_end && *m_at != ',' && *m_at != '\n') ++m_at;
      field.text = std::string_view(start, static_cast<std::size_t>(m_at - start));
    }
    m_ranOut = m_at >= m_end;
    last = m_ranOut || *m_at == '\n';
    if (m_at < m_end) ++m_at;
    return field;
  }

 private:
  const char* m_at;
  const char* m_end;
  bool m_ranOut = false;
};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
}

// The assignment's hexadecimal digits as a prefix: 6, 7 or 9 of them.
bool ParseAssignment(std::string_view text, VendorEntry& entry) {
  text = Trimmed(text);
  if (text.size() != 6 && text.size() != 7 && text.size() != 9) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else return false;
    value = value << 4 | digit;
  }
  entry.prefix = value;
  entry.bits = static_cast<unsigned>(text.size() * 4);
  return true;
}

}  // namespace

void IeeeCsvReader::Feed(std::string_view chunk) {
  m_pending.append(chunk);
  ReadRecords(false);
  if (m_pending.size() > kMaxRecordBytes) m_pending.clear();
}

void IeeeCsvReader::Finish() {
  ReadRecords(true);
  m_pending.clear();
}

void IeeeCsvReader::ReadRecords(bool atEnd) {
  CsvCursor cursor(m_pending);
  const char* const start = m_pending.data();
  std::size_t done = 0;  // bytes of the records read
  while (!cursor.AtEnd()) {
    Field fields[3];
    int count = 0;
    for (bool last = false; !last;) {
      Field field = cursor.Next(last);
      if (count < 3) fields[count] = field;
      ++count;
    }
    // A record cut by the chunk's end is read again with the next chunk.
    if (cursor.RanOut() && !atEnd) break;
    done = static_cast<std::size_t>(cursor.At() - start);
    VendorEntry entry;
    if (count < 3 || !ParseAssignment(fields[1].text, entry)) continue;
    std::string_view name = fields[2].text;
    if (fields[2].doubledQuotes) {
      Unescape(name, m_unescaped);
      name = m_unescaped;
    }
    entry.name = Trimmed(name);
    // A name with a NUL would end early in the table; one without text says nothing.
    if (entry.name.empty() || entry.name.find('\0') != std::string_view::npos) continue;
    m_add(entry);
  }
  m_pending.erase(0, done);
}

}  // namespace mac_vendor
