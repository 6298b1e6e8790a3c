#pragma once
// A subcommand's arguments: options (long "--name", "--name=value", short
// "-x value" or "-xvalue") and operands, in any order; "--" ends the
// options. What is wrong comes back as one line for the user.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct OptionSpec {
  std::string_view name;  // long name, without "--"
  char shortName = 0;     // 0: none
  enum Value { kNone, kRequired, kOptional } value = kNone;  // kOptional: only as --name=VALUE
};

class Arguments {
 public:
  // False with `error` set when an option is unknown or lacks its value.
  bool Parse(const std::vector<std::string>& args, std::span<const OptionSpec> specs, std::string& error);

  bool Has(std::string_view name) const { return m_options.count(std::string(name)) != 0; }
  // The option's value; the last one given wins. Empty for a flag.
  std::optional<std::string> Value(std::string_view name) const;
  const std::vector<std::string>& Operands() const { return m_operands; }

 private:
  std::map<std::string, std::string> m_options;
  std::vector<std::string> m_operands;
};

// A whole number in [low, high], decimal only.
std::optional<long> ParseNumber(std::string_view text, long low, long high);

}  // namespace cli
