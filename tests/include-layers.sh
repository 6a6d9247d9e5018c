#!/usr/bin/env bash
# Dependencies point one way: prints every include that breaks a rule, and fails if any does.
# The build holds the same table through each library's include folder; this check also
# sees what the build cannot: relative paths, macros, the system's own headers, the
# resources, folders a tree does not build.
# Usage: include-layers.sh SOURCE_DIR
set -u
cd "$1" || exit 2
broken=0

# What the files of each folder may include, by the first folders of the path. A path
# without a folder names a file beside the including one (or a generated one).
declare -A allowed=(
  [platform]='platform'
  [archive]='archive platform'
  [touch]='touch archive platform'
  [windowrules]='windowrules touch archive platform'
  [gui]='gui windowrules platform'
  [components]='components gui windowrules platform'
  [ui]='ui components gui windowrules touch archive platform'
  [cli]='cli touch archive platform'
  [fuzz]='fuzz touch archive platform tests/support/Bytes.h tests/support/ZipBuilder.h tests/support/ExtraFields.h tests/support/DirectoryStamps.h'
  [bench]='bench cli touch archive platform'
  [bench/window]='bench/window ui components gui windowrules touch archive platform'
  [tests]='tests ui components gui windowrules cli touch archive platform'
)
# The libraries, each one folder; only platform/'s own sources see its backends' headers
# (and the tests of a backend, in its folder under tests/platform/).
libraries='platform archive touch windowrules gui components ui cli'
# The tests of a library lie in tests/ under its folder's name and may include what the
# library may, the helpers of those libraries' tests, and the support.
for library in $libraries; do
  allowed[tests/$library]="tests/support"
  for entry in ${allowed[$library]}; do allowed[tests/$library]+=" $entry tests/$entry"; done
done
# The layers that build for every system: they reach the system through platform/ alone.
# Resource scripts are Windows' own and are not among them.
portable='archive touch windowrules cli'
# The system's own headers, in any spelling: POSIX's and Windows'.
system_header='^((sys|arpa|netinet)/.*|(unistd|fcntl|dirent|dlfcn|poll|pthread|termios|spawn|io|direct|process|windows|windowsx|win[a-z0-9]*|ws2tcpip|shellapi|shlobj|shlwapi|shobjidl|commctrl|commdlg|objbase|ole2|richedit|uxtheme|dbghelp|psapi|tlhelp32|versionhelpers)\.h)$'

# allows FOLDER PATH: whether a file of FOLDER may include PATH.
allows() {
  local entry
  for entry in ${allowed[$1]}; do
    [[ $2 == "$entry" || $2 == "$entry"/* ]] && return 0
  done
  return 1
}

# An include that names its header: "PATH" or <PATH>.
named='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'
ours='^(platform|archive|touch|windowrules|gui|components|ui|cli|fuzz|bench|tests)/'
backend='^platform/(posix|win32)/'
while IFS=: read -r file line text; do
  # The rule of the longest folder of the table that the file lies in.
  rule=${file%/*}
  while [[ $rule == */* && -z ${allowed[$rule]+set} ]]; do rule=${rule%/*}; done
  [[ -n ${allowed[$rule]+set} ]] || continue
  if ! [[ $text =~ $named ]]; then
    echo "$file:$line: an include names its header itself, not through a macro"
    broken=1
    continue
  fi
  path=${BASH_REMATCH[1]}
  lower=${path,,}
  if [[ $path == *..* || $path == ./* ]]; then
    echo "$file:$line: \"$path\" climbs out of its folder; include from the root"
    broken=1
  elif [[ $path =~ $backend && $rule != platform && $file != tests/platform/${BASH_REMATCH[1]}/* ]]; then
    echo "$file:$line: \"$path\" is the platform's own; include its interface in platform/"
    broken=1
  elif [[ $path =~ $ours ]] && ! allows "$rule" "$path"; then
    echo "$file:$line: $rule/ may not include \"$path\""
    broken=1
  elif [[ $file != *.rc && " $portable " == *" $rule "* && $lower =~ $system_header ]]; then
    echo "$file:$line: $rule/ reaches the system through platform/, not \"$path\""
    broken=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.rc' '^[[:space:]]*#[[:space:]]*include' \
           platform archive touch windowrules gui components ui cli fuzz bench tests)

# Each header is compiled by a source of its own library, with that library's reach:
# included by one of its .cpp files, or by a header that is.
for library in $libraries; do
  reached=$(grep -rhoE --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$library/[^\"]+\"" "$library" |
            sed -E 's/.*"([^"]+)"/\1/' | sort -u)
  while :; do
    grown=$( (echo "$reached"
              for header in $reached; do
                [[ -f $header ]] && grep -hoE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$library/[^\"]+\"" "$header" |
                  sed -E 's/.*"([^"]+)"/\1/'
              done) | sort -u)
    [[ $grown == "$reached" ]] && break
    reached=$grown
  done
  while read -r header; do
    if ! grep -qxF "$header" <<<"$reached"; then
      echo "$header: no source of $library/ includes it"
      broken=1
    fi
  done < <(find "$library" -name '*.h' | sort)
done
exit $broken
