# Installing 300 listing files reads each directory once, not once for every
# file the copy creates in it.
source "$CLI_DIR/lib.sh"
need_strace "it traces the program's system calls with strace"
mkdir -p "$SCRATCH/cd300"
cd "$SCRATCH/cd300"
manifest_of 300 | tarvelo-mkcd > /dev/null
printf 'y' | strace -f -qq -e trace=openat -o "$SCRATCH/trace" tarvelo 'C:\PCB' K | tail -n 1
reads=$(grep -c O_DIRECTORY "$SCRATCH/trace")
if [ "$reads" -le 4 ]; then
  echo "directories read: at most 4"
else
  echo "directories read: $reads"
fi
