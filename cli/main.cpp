// Entry point of tolvane-cli: the arguments as UTF-8, privileges and the
// process's streams and interrupt set up, then the command run (cli.h).

#include <stop_token>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/system_text.h"
#include "platform/arp.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/program_path.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  // Before any thread exists: open the raw ARP socket for a command that
  // asks ARP, then drop every privilege; the other commands hold none from
  // the start. Any failure leaves the socket closed, so the fallback is real.
  const std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
  const bool asksArp = cli::AsksArp(args);
  const platform::Status arp = asksArp ? platform::PrepareArp() : platform::DropPrivileges();
  platform::PrepareConsole();
  std::stop_source interrupt;
  platform::StopOnInterrupt(interrupt);
  const cli::CliContext context{cli::SystemConsole(), platform::RealSystem(), interrupt.get_token(),
                                platform::ProgramPath(), arp.ok() || !asksArp ? std::string() : cli::StatusText(arp)};
  return cli::RunCli(args, context);
}
