#pragma once
// A namespace of the test's own, with no link to anything: adapters are
// made inside it with `ip` and left down, so configuring them sends nothing.
// The namespace is removed when the object goes; testlan::ScannerNetns
// moves a thread into it. Used where a test needs
// adapters of chosen names, kinds and addresses rather than a whole test LAN.

#include <string>

namespace scratch {

class ScratchNetns {
 public:
  // Creates "th3-<tag>-<pid>"; `tag` is letters, digits and "-".
  explicit ScratchNetns(const std::string& tag);
  ~ScratchNetns();
  ScratchNetns(const ScratchNetns&) = delete;
  ScratchNetns& operator=(const ScratchNetns&) = delete;

  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  const std::string& Name() const { return m_name; }

  // Runs `ip -n <name> <args>`, `args` split at whitespace and no shell
  // involved; on failure returns false and keeps the output in error().
  bool Ip(const std::string& args);
  // The output of `ip -n <name> <args>`, or "" on failure.
  std::string IpOutput(const std::string& args);

 private:
  std::string m_name;
  bool m_ok = false;
  std::string m_error;
};

}  // namespace scratch
