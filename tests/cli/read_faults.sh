# A disk that fails while it is read, made with strace's fault injection: a
# directory read that fails half way, a listing file whose type cannot be
# had, the list whose size cannot be had. Each fails its COPY with DOS error
# 30 and the installation with that step's code; nothing is passed off as
# complete. The toolkit's scan of a host tree reports the same error.
source "$CLI_DIR/lib.sh"
need_strace "it injects faults with strace"
# Leak checks do not work under a tracer.
export ASAN_OPTIONS=detect_leaks=0
cd_dir=$PWD
install_with() {
  local path=$1 inject=$2
  rm -rf "$TARVELO_DRIVE_C/PCB"
  printf 'yy' | strace -f -o /dev/null -P "$path" -e trace=getdents64,newfstatat \
    -e inject="$inject" tarvelo 'C:\PCB\IND' K 2>&1 | tail -n 2
  echo "== exit ${PIPESTATUS[1]}"
  (cd "$TARVELO_DRIVE_C/PCB/IND" 2> /dev/null && ls | tr '\n' ' ')
  echo
}
echo "== the CD's directory cannot be read to its end"
install_with "$cd_dir" getdents64:error=EIO:when=2+
echo "== a listing file's type cannot be had"
install_with "$cd_dir/DIR005" newfstatat:error=EIO:when=1+
echo "== the list's size cannot be had once it was found"
install_with "$cd_dir/DIR.LST" newfstatat:error=EIO:when=2+
echo "== a directory of a scanned tree cannot be read to its end"
strace -f -o /dev/null -P "$cd_dir/GAMES" -e trace=getdents64 \
  -e inject=getdents64:error=EIO:when=2+ \
  tarvelo-kit index scan "$SCRATCH/SCAN.IDX" "$cd_dir" 'K:\' 2>&1 |
  sed "s|$cd_dir|CD|"
echo "== exit ${PIPESTATUS[0]}"
