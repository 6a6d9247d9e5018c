#!/usr/bin/env bash
# Dependencies point one way: prints every include that breaks a rule, and fails if any does.
# Usage: include-layers.sh SOURCE_DIR
set -u
cd "$1" || exit 2
broken=0
# forbid PATTERN FOLDER...: no file in the folders includes a path that starts so.
forbid() {
  local pattern=$1; shift
  if grep -rnE --include='*.h' --include='*.cpp' \
       "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" "$@"; then
    broken=1
  fi
}
# The portable core knows no window and no front end.
forbid 'gui/|components/|ui/|cli/' archive touch platform
# The window layers reach the system through platform/'s own interfaces, not its backends.
forbid 'platform/(win32|posix)/' gui components
exit $broken
