// Parsing a subcommand's arguments (see arguments.h).

#include "cli/arguments.h"

#include <cstdint>

namespace cli {
namespace {

const OptionSpec* FindLong(std::span<const OptionSpec> specs, std::string_view name) {
  for (const OptionSpec& spec : specs)
    if (spec.name == name) return &spec;
  return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char name) {
  for (const OptionSpec& spec : specs)
    if (spec.shortName != 0 && spec.shortName == name) return &spec;
  return nullptr;
}

}  // namespace

bool Arguments::Parse(const std::vector<std::string>& args, std::span<const OptionSpec> specs, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      m_operands.insert(m_operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      return true;
    }
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const OptionSpec* spec = FindLong(specs, name);
      if (!spec) {
        error = "unknown option '--" + name + "'";
        return false;
      }
      if (equals != std::string::npos) {
        if (spec->value == OptionSpec::kNone) {
          error = "option '--" + name + "' takes no value";
          return false;
        }
        // "--save=" names no file: never the default one by accident.
        if (spec->value == OptionSpec::kOptional && equals + 1 == arg.size()) {
          error = "option '--" + name + "=' needs a value after '='";
          return false;
        }
        m_options[name] = arg.substr(equals + 1);
      } else if (spec->value == OptionSpec::kRequired) {
        if (i + 1 >= args.size()) {
          error = "option '--" + name + "' needs a value";
          return false;
        }
        m_options[name] = args[++i];
      } else {
        m_options[name] = "";
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
      const OptionSpec* spec = FindShort(specs, arg[1]);
      if (!spec) {
        error = "unknown option '-" + std::string(1, arg[1]) + "'";
        return false;
      }
      const std::string name(spec->name);
      if (spec->value != OptionSpec::kRequired) {
        if (arg.size() > 2) {
          error = "option '-" + std::string(1, arg[1]) + "' takes no value";
          return false;
        }
        m_options[name] = "";
      } else if (arg.size() > 2) {
        m_options[name] = arg.substr(2);
      } else if (i + 1 < args.size()) {
        m_options[name] = args[++i];
      } else {
        error = "option '-" + std::string(1, arg[1]) + "' needs a value";
        return false;
      }
      continue;
    }
    m_operands.push_back(arg);
  }
  return true;
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  auto found = m_options.find(std::string(name));
  if (found == m_options.end()) return std::nullopt;
  return found->second;
}

std::optional<long> ParseNumber(std::string_view text, long low, long high) {
  // Ten digits overflow a 32-bit long (Windows'), so the value is read in 64
  // bits and only a value within [low, high] is narrowed.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<long>(value);
}

}  // namespace cli
