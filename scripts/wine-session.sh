#!/usr/bin/env bash
# Runs a command in one Wine session of the prefix $WINEPREFIX: with an X
# display (a virtual one when there is none), the prefix created if needed and
# its services started inside the session, and the session ended afterwards.
# The services must start under the same display as the programs: a desktop
# started without one leaves DXGI without an adapter for every later program.
set -u
: "${WINEPREFIX:?set WINEPREFIX to the prefix of a build tree}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$@"
fi
"$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX" || exit 1
"$@"
status=$?
wineserver -k 2>/dev/null
exit $status
