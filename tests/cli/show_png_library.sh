# show --png in a build with libansilove, where the library is not to be
# found at run time (hidden in a mount namespace of its own): the message
# says to install it, not that the program was built without it.
printf 'Welcome\r\n' > WELCOME.BBS
if tarvelo-kit show --png "$SCRATCH/PROBE.PNG" WELCOME.BBS 2>&1 | grep -q 'built without'; then
  echo "this build draws no pictures" >&2
  exit 77
fi
library=$(ldconfig -p 2>/dev/null | awk '/libansilove\.so\.1 / { print $NF; exit }')
if [ -z "$library" ] || ! unshare -rm true 2>/dev/null; then
  echo "needs libansilove installed and unshare for a mount namespace" >&2
  exit 77
fi
library=$(readlink -f "$library")
unshare -rm sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' _ "$library" \
  tarvelo-kit show --png "$SCRATCH/W.PNG" WELCOME.BBS 2>&1
echo "== exit $?"
[ -e "$SCRATCH/W.PNG" ] && echo "a picture was written" || echo "no picture written"
