/*
 * Hands a request to the function of its subcommand and returns that function's status.
 */
#include "run_request.h"

#include "subcommands.h"

int runRequest(const Request& request, Console console) {
  switch (request.subcommand) {
  case Subcommand::Show:
    return showCommand(request, console);
  case Subcommand::List:
    return listCommand(request, console);
  case Subcommand::Dir:
    return dirCommand(request, console);
  case Subcommand::Check:
    return checkCommand(request, console);
  case Subcommand::Create:
    return createCommand(request, console);
  case Subcommand::Edit:
    return editCommand(request, console);
  case Subcommand::Extract:
    return extractCommand(request, console);
  case Subcommand::Clean:
    return cleanCommand(request, console);
  }
  // Reached only by a value outside the enumerators, since the switch has a case for each of them.
  return 1;
}
