#!/usr/bin/env bash
# Dependencies point one way: prints every include that breaks a rule, and fails if any does.
# The build holds the same table through each library's include folder; this check also
# sees what the build cannot: relative paths, the resources, folders a tree does not build.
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
  [windowrules]='windowrules archive platform'
  [gui]='gui windowrules platform'
  [components]='components gui windowrules platform'
  [ui]='ui components gui windowrules touch archive platform'
  [cli]='cli touch archive platform'
  [fuzz]='fuzz touch archive platform tests/support/Bytes.h tests/support/ZipBuilder.h tests/support/ExtraFields.h tests/support/DirectoryStamps.h'
  [bench]='bench cli touch archive platform'
  [bench/window]='bench/window ui components gui windowrules touch archive platform'
  [tests]='tests ui components gui windowrules cli touch archive platform'
)

# allows FOLDER PATH: whether a file of FOLDER may include PATH.
allows() {
  local entry
  for entry in ${allowed[$1]}; do
    [[ $2 == "$entry" || $2 == "$entry"/* ]] && return 0
  done
  return 1
}

ours='^(platform|archive|touch|windowrules|gui|components|ui|cli|fuzz|bench|tests)/'
while IFS=: read -r file line path; do
  # The rule of the longest folder of the table that the file lies in.
  rule=${file%/*}
  while [[ $rule == */* && -z ${allowed[$rule]+set} ]]; do rule=${rule%/*}; done
  [[ -n ${allowed[$rule]+set} ]] || continue
  if [[ $path == *..* ]]; then
    echo "$file:$line: \"$path\" climbs out of its folder; include from the root"
    broken=1
  elif [[ $path =~ $ours ]] && ! allows "$rule" "$path"; then
    echo "$file:$line: $rule/ may not include \"$path\""
    broken=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.rc' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' \
           platform archive touch windowrules gui components ui cli fuzz bench tests |
         sed -E 's/^([^:]+):([0-9]+):[^"<]*["<]([^">]+)[">].*/\1:\2:\3/')

# The portable core knows no window system, and the window layers reach the system
# through platform/'s own interfaces, not its backends.
if grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' \
     archive touch windowrules; then
  broken=1
fi
if grep -rnE --include='*.h' --include='*.cpp' \
     '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]platform/(win32|posix)/' gui components ui cli; then
  broken=1
fi
exit $broken
