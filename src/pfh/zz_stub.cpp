#include "subcommands.h"
int showCommand(const Request&, Console) {
  return 0;
}
int listCommand(const Request&, Console) {
  return 0;
}
int dirCommand(const Request&, Console) {
  return 0;
}
int checkCommand(const Request&, Console) {
  return 0;
}
int createCommand(const Request&, Console) {
  return 0;
}
int editCommand(const Request&, Console) {
  return 0;
}
