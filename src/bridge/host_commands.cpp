/*
 * Turns a command id into its word and back by scanning kHostCommands; an unlisted one gives "" or
 * nullopt.
 */
#include "bridge/host_commands.h"

std::string HostCommandText(HostCommandId id) {
  for (const HostCommandWord& c : kHostCommands)
    if (c.id == id) return std::string(c.word);
  return {};
}

std::optional<HostCommandId> FindHostCommand(std::string_view word) {
  for (const HostCommandWord& c : kHostCommands)
    if (c.word == word) return c.id;
  return std::nullopt;
}
