/*
 * Picks the separator at compile time; JSON keeps "/" on Windows too.
 */
#include "cli/NameForm.h"

TNameForm CommandLineNames(bool Json) {
#ifdef _WIN32
  return {.Separator = Json ? '/' : '\\', .Whole = true};
#else
  (void)Json;
  return {.Separator = '/', .Whole = true};
#endif
}
