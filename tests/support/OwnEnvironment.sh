#!/bin/sh
# Runs a test program with a runtime folder and a home of its own, in a
# temporary folder removed afterwards, so no test leaves anything in the
# user's runtime folder or home. Usage: OwnEnvironment.sh NAME=VALUE... PROGRAM ARGS...
dir=$(mktemp -d "${TMPDIR:-/tmp}/quill-test-env-XXXXXX") || exit 125
mkdir -m 0700 "$dir/run" "$dir/home" || { rm -rf "$dir"; exit 125; }
XDG_RUNTIME_DIR=$dir/run HOME=$dir/home env "$@"
status=$?
chmod -R u+rwX "$dir" 2>/dev/null
rm -rf "$dir"
exit $status
