/*
 * Both commands ignore their arguments and return 0 without doing anything.
 */
#include "subcommands.h"
int createCommand(const Request&, Console) {
  return 0;
}
int editCommand(const Request&, Console) {
  return 0;
}
