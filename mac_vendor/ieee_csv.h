#pragma once
// The IEEE registry's public listing as CSV (oui.csv, mam.csv, oui36.csv,
// iab.csv: "Registry,Assignment,Organization Name,Organization Address"),
// read into prefixes and names. Fields may be quoted, holding commas,
// doubled quotes and line ends; lines end in CR LF or LF. Rows that are no
// assignment (the header, a malformed line) are skipped.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mac_vendor {

struct VendorEntry {
  std::uint64_t prefix = 0;  // the assignment's value, `bits` wide
  unsigned bits = 0;         // 24, 28 or 36
  std::string_view name;     // UTF-8, blanks around it trimmed
};

// Called with each assignment, in file order; the name lives only as long
// as the call.
using VendorEntrySink = std::function<void(const VendorEntry&)>;

// One file's text, fed in chunks of any size as it is read, so the file
// need not be held whole.
class IeeeCsvReader {
 public:
  explicit IeeeCsvReader(VendorEntrySink add) : m_add(std::move(add)) {}

  // Reads the records that `chunk` completes; the rest waits for more.
  void Feed(std::string_view chunk);
  // The end of the text: reads what is left.
  void Finish();

 private:
  // Reads the whole records of m_pending (and the last, cut one at the end).
  void ReadRecords(bool atEnd);

  VendorEntrySink m_add;
  std::string m_pending;
  std::string m_unescaped;
};

}  // namespace mac_vendor
