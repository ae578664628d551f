#!/bin/sh
# Runs the test program given as the user "nobody" (65534), for the cases a plain user meets. Skips (77),
# saying why, where that cannot be: not root, no setpriv, or a program "nobody" may not run.
test=$1
if [ "$(id -u)" != 0 ]; then
    echo "skipped: not root, so the test itself already runs as a plain user"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: no setpriv to run the test as another user"
    exit 77
fi
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
if ! as_nobody test -x "$test"; then
    echo "skipped: the user nobody may not run $test (its folders are closed to other users)"
    exit 77
fi
TMPDIR=/tmp exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$test"
