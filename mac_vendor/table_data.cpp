// Building a vendor table's arrays (see table_data.h).

#include "mac_vendor/table_data.h"

#include <algorithm>
#include <utility>

namespace mac_vendor {
namespace {

// Sorts `blocks` by prefix; of equal prefixes the first listed stays.
template <typename Prefix>
void SortBlocks(std::vector<VendorBlock<Prefix>>& blocks) {
  const auto before = [](const auto& a, const auto& b) { return a.prefix < b.prefix; };
  std::stable_sort(blocks.begin(), blocks.end(), before);
  const auto same = [](const auto& a, const auto& b) { return a.prefix == b.prefix; };
  blocks.erase(std::unique(blocks.begin(), blocks.end(), same), blocks.end());
}

}  // namespace

void TableBuilder::ReserveFor(std::uint64_t csvBytes) {
  // The registry's rows are about 90 bytes, a third of them the name; the
  // largest block size has most of them.
  const auto rows = static_cast<std::size_t>(csvBytes / 48);
  m_data.names.reserve(static_cast<std::size_t>(csvBytes / 2));
  m_data.blocks24.reserve(rows);
  m_data.blocks28.reserve(rows / 4);
  m_data.blocks36.reserve(rows / 2);
}

void TableBuilder::Add(const VendorEntry& entry) {
  std::vector<char>& names = m_data.names;
  auto offset = static_cast<std::uint32_t>(names.size());
  bool stored = false;
  if (m_shareNames) {
    const auto [at, added] = m_nameOffsets.try_emplace(std::string(entry.name), offset);
    offset = at->second;
    stored = !added;
  }
  if (!stored) {
    names.insert(names.end(), entry.name.begin(), entry.name.end());
    names.push_back('\0');
  }
  switch (entry.bits) {
    case 24: m_data.blocks24.push_back({static_cast<std::uint32_t>(entry.prefix), offset}); break;
    case 28: m_data.blocks28.push_back({static_cast<std::uint32_t>(entry.prefix), offset}); break;
    case 36: m_data.blocks36.push_back({entry.prefix, offset}); break;
    default: break;
  }
}

VendorTableData TableBuilder::Finish() {
  SortBlocks(m_data.blocks24);
  SortBlocks(m_data.blocks28);
  SortBlocks(m_data.blocks36);
  return std::move(m_data);
}

VendorTable TableOver(std::shared_ptr<const VendorTableData> data) {
  const VendorTableView view{data->blocks24, data->blocks28, data->blocks36, data->names};
  return VendorTable(view, std::move(data));
}

}  // namespace mac_vendor
