/*
 * Offers a command id to one target or a chain of them, finding the handler through the virtual
 * FindCommandHandler lookup.
 */
#include "platform/framework/command_target.h"

namespace framework {

bool CommandTarget::OnCommand(unsigned id) {
  const Handler handler = FindCommandHandler(id);
  if (!handler) return false;
  handler();
  return true;
}

bool CommandTarget::HasCommandHandler(unsigned id) { return static_cast<bool>(FindCommandHandler(id)); }

// The root of every override chain: a class with no table of its own, and the end of each lookup,
// answers with an empty function.
CommandTarget::Handler CommandTarget::FindCommandHandler(unsigned) { return {}; }

bool RouteCommand(unsigned id, std::initializer_list<CommandTarget*> targets) {
  for (CommandTarget* target : targets) {
    // Stops at the first handler, so earlier targets shadow later ones.
    if (target != nullptr && target->OnCommand(id)) return true;
  }
  return false;
}

bool CanRouteCommand(unsigned id, std::initializer_list<CommandTarget*> targets) {
  for (CommandTarget* target : targets) {
    if (target != nullptr && target->HasCommandHandler(id)) return true;
  }
  return false;
}

}  // namespace framework
