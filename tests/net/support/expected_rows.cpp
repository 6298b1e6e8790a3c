#include "support/expected_rows.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace testlan {
namespace {

uint32_t HostOrder(const std::string& address) {
  in_addr parsed{};
  inet_pton(AF_INET, address.c_str(), &parsed);
  return ntohl(parsed.s_addr);
}

}  // namespace

std::string MacOfAddress(const std::string& address) {
  const uint32_t a = HostOrder(address);
  char text[18];
  std::snprintf(text, sizeof text, "02-00-%02X-%02X-%02X-%02X", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF,
                a & 0xFF);
  return text;
}

std::string WindowMac(std::string mac) {
  std::replace(mac.begin(), mac.end(), ':', '-');
  return mac;
}

std::vector<std::string> ExpectedRows(const TestLan& lan) {
  std::map<uint32_t, std::string> byAddress;
  for (const Host& host : lan.Hosts()) byAddress[HostOrder(host.address)] = host.address + " " + WindowMac(host.mac);
  byAddress[HostOrder(lan.ScannerAddress())] = lan.ScannerAddress() + " " + MacOfAddress(lan.ScannerAddress());
  std::vector<std::string> rows;
  for (auto it = byAddress.rbegin(); it != byAddress.rend(); ++it) rows.push_back(it->second);
  return rows;
}

}  // namespace testlan
