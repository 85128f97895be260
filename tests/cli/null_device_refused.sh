# Started with a standard handle closed when the null device cannot be opened
# in its place: the programs stop before opening anything, with a message on
# standard error when that is open, and create nothing.
source "$CLI_DIR/lib.sh"
need_strace "it injects faults with strace"
# The leak checker does not run under a tracer.
export ASAN_OPTIONS=detect_leaks=0
# The handle is closed by the traced shell, so that strace's own files
# cannot take its number.
refused() {
  local closing=$1
  shift
  strace -f -qq -o "$SCRATCH/strace.log" -P /dev/null -e trace=openat \
    -e inject=openat:error=EACCES bash -c "exec \"\$@\" $closing" - "$@"
}
refused '>&-' tarvelo 'C:\PCB\CONF0010' K 2>&1
echo "== tarvelo >&-: exit $?"
refused '2>&- <&-' tarvelo 'C:\PCB\CONF0010' K
echo "== tarvelo 2>&- <&-: exit $?"
ls "$TARVELO_DRIVE_C"
refused '<&-' tarvelo-kit listing check 2>&1
echo "== tarvelo-kit <&-: exit $?"
refused '<&-' tarvelo-mkcd 2>&1
echo "== tarvelo-mkcd <&-: exit $?"
