#!/usr/bin/env bash
# Runs a test program as a user who may rewrite a file's bytes but not set its times: the
# file's owner is another user, and the program runs without the capability that lets
# root set the times of other users' files. That is a file on a share that another user
# owns, writable by all. FILE is made fresh and empty for the run; without root it is not
# made, and the program runs as it is (its tests that need FILE skip).
# Usage: without-fowner.sh FILE PROGRAM [ARGUMENT...]
set -eu
file=$1; shift
rm -f "$file"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -p "$(dirname "$file")"
  install -m 666 -o 65534 /dev/null "$file"
  exec setpriv --inh-caps=-fowner --bounding-set=-fowner -- "$@"
fi
exec "$@"
