#!/usr/bin/env bash
# Fault injection over the real programs. Each scenario (an installation of
# the sample CD, indirect or direct, fresh or over an earlier one; the
# toolkit's index build, index set-drive, listing empty and listing export in
# each of its forms; show's page over an earlier one; cd make over an earlier
# template, with and without its image) is run once
# cleanly under strace to count its system calls, then once for every call:
# the Nth call of one system call fails with one error (EIO for all of them,
# ENOSPC for the writes, EACCES for the opens), while every other call works.
# One more scenario adds thousands of names to the CD's directory, so that it
# is read in several pieces, and fails only those reads; another installs
# from the CD as an image file (where genisoimage is installed). About 3,800 runs:
# half a minute on 15 processors, three minutes on two.
#
# A run holds when it
#   - exits 0 with a world byte for byte the clean run's (file list, bytes,
#     and the dates that COPY carries over from the CD), or
#   - exits with a failure code its program documents (the installer: 1 or 2
#     with no file changed, or a step's code with its termination line,
#     from that step), never claims success, and leaves every written file
#     absent, as it was, or as the clean run leaves it. The exceptions are
#     files a failed step may leave half done by design: one rewritten in
#     place (each byte the template's or the finished one's) and one written
#     from the start (a beginning of the finished one). Nothing is left
#     behind that neither run had, and nothing outside the written area
#     (the CD, the working files) changes.
# A failed close of a file the run wrote through that descriptor (COPY's
# target, a rewritten list) may have lost what was written: the run must
# then end with a failure, never 0.
# A call made by the dynamic loader or libc's start-up, before the program
# touches a standard handle or the drives, may instead stop the run with
# the loader's status 127 before anything was printed or changed; such runs
# are counted apart.
#
# Usage: inject.sh BINDIR                      every scenario, every call
#        inject.sh BINDIR --run SCENARIO SYSCALL ERRNO N
#                                               one run, kept and shown
# Knobs (environment):
#   FAULT_JOBS=N         parallel runs (default: the number of processors)
#   FAULT_SCENARIOS="a b"  only these scenarios (default: all, see below)
#   FAULT_EVERY=K        only every Kth call of each system call, and always
#                        its first and last (default 1: every call). Meant
#                        for slow machines; CI runs them all.
#   FAULT_RESULTS=FILE   keep the table of every run's result in FILE
# Exit: 0 when every run holds, 1 on a violation, 77 when strace is missing
# or may not trace (ptrace refused).
set -u
export LC_ALL=C

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
source_dir=$(cd "$(dirname "$script")/../.." && pwd)

all_scenarios="install-indirect-fresh install-direct-fresh install-indirect-over
install-direct-over install-indirect-bigdir install-image-fresh kit-index-build kit-set-drive
kit-listing-empty kit-plan kit-export-files.bbs kit-export-csv kit-export-json kit-show-html
kit-cd-make kit-cd-make-iso"

# System calls that do no file or terminal work; failing them tests the
# memory allocator and the loader, not the programs.
not_injected=" execve brk mmap munmap mprotect mremap madvise arch_prctl
set_tid_address set_robust_list rseq prlimit64 getrandom futex exit exit_group
rt_sigaction rt_sigprocmask rt_sigreturn sigaltstack getpid gettid clock_gettime "

errnos_of() {
  case $1 in
    write | pwrite64 | writev | pwritev | pwritev2 | copy_file_range | fallocate)
      echo "EIO ENOSPC" ;;
    open | openat | openat2 | creat) echo "EIO EACCES" ;;
    *) echo "EIO" ;;
  esac
}

# --- scenarios --------------------------------------------------------------
# A world is a directory with c/ (drive C:), cd/ (the sample CD, drive K:)
# and w/ (a working directory for the toolkit).

# Runs the scenario's program in WORLD, prefixed by the words after it.
run_scenario() {
  local name=$1 world=$2
  shift 2
  (
    export TARVELO_DRIVE_C=$world/c TARVELO_DRIVE_K=$world/cd TARVELO_CONSOLE=cp437
    unset TARVELO_DRIVE_D TARVELO_DRIVE_E
    case $name in
      install-indirect-*)
        cd "$world/cd" && printf 'y\ny\n' | "$@" "$bindir/tarvelo" 'C:\PCB\CONF0010' K ;;
      install-direct-*)
        cd "$world/cd" && printf 'y\ny\n' | "$@" "$bindir/tarvelo" 'C:\PCB\CONF0010' K /D ;;
      install-image-*)
        # The CD's folder is not a drive here: K: is the image.
        cd "$world/w" && printf 'y\ny\n' | TARVELO_DRIVE_K=$world/cd.iso TARVELO_CWD='K:\' \
          "$@" "$bindir/tarvelo" 'C:\PCB\CONF0010' K ;;
      kit-index-build)
        cd "$world/w" && "$@" "$bindir/tarvelo-kit" index build OUT.IDX MANIFEST.TXT < /dev/null ;;
      kit-set-drive)
        cd "$world/w" && "$@" "$bindir/tarvelo-kit" index set-drive QUORIN02.IDX Q < /dev/null ;;
      kit-listing-empty)
        cd "$world/c/PCB/CONF0010" && "$@" "$bindir/tarvelo-kit" listing empty --yes < /dev/null ;;
      kit-plan)
        cd "$world/cd" && "$@" "$bindir/tarvelo-kit" plan 'C:\PCB\CONF0010' K < /dev/null ;;
      # A publisher's run over an earlier one; one tree makes one image.
      kit-cd-make)
        cd "$world/w" && "$@" "$bindir/tarvelo-kit" cd make --dos-names tree out < /dev/null ;;
      kit-cd-make-iso)
        cd "$world/w" && SOURCE_DATE_EPOCH=760000000 "$@" "$bindir/tarvelo-kit" cd make \
          --dos-names --iso CD.ISO tree out < /dev/null ;;
      kit-export-*)
        cd "$world/cd" && "$@" "$bindir/tarvelo-kit" listing export --format "${name#kit-export-}" \
          < /dev/null ;;
      kit-show-html)
        cd "$world/w" && "$@" "$bindir/tarvelo-kit" show --html PAGE.HTM 'C:\PCB\CONF0010\DIR' \
          < /dev/null ;;
    esac
  )
}

# Makes the world before the run in WORLD.
prepare_world() {
  local name=$1 world=$2
  mkdir -p "$world/c" "$world/w"
  cp -a "$base/cd" "$world/cd"
  case $name in
    install-*-over)
      # An earlier installation whose every file differs from this one's, so
      # that a file the new run leaves out shows.
      run_scenario "${name%-over}-fresh" "$world" > /dev/null 2>&1
      local file
      for file in "$world"/c/PCB/CONF0010/*; do
        printf 'earlier %s\r\n' "${file##*/}" > "$file"
      done ;;
    install-image-*)
      genisoimage -quiet -o "$world/cd.iso" "$world/cd" ;;
    install-*-bigdir)
      # Enough names that the CD's directory is read in several pieces.
      (cd "$world/cd" && seq -f 'FILL%04g.TXT' 1 3000 | xargs touch) ;;
    kit-listing-empty)
      run_scenario install-indirect-fresh "$world" > /dev/null 2>&1 ;;
    kit-show-html)
      # The page replaces an earlier one only when whole.
      run_scenario install-indirect-fresh "$world" > /dev/null 2>&1
      printf 'an earlier page\n' > "$world/w/PAGE.HTM" ;;
    kit-index-build)
      cp -a "$world/cd/QUORIN02.IDX" "$world/w/OUT.IDX"
      (cd "$world/cd" && find . -type f ! -name 'DIR*' ! -name '*.IDX' | sort -f |
        sed 's|^\./|K:\\|; s|/|\\|g') > "$world/w/MANIFEST.TXT" ;;
    kit-set-drive)
      cp -a "$world/cd/QUORIN02.IDX" "$world/w/QUORIN02.IDX" ;;
    kit-cd-make*)
      # A tree of two folders and the template (and image) an earlier run
      # made of it, before a file came, one went and a description changed.
      local tree=$world/w/tree
      mkdir -p "$tree/UTIL" "$tree/GAMES" "$world/w/out"
      printf 'ARCMGR 1.3 archive manager\r\nwith a viewer\r\n' > "$world/w/FILE_ID.DIZ"
      (cd "$world/w" && zip -q -X "$tree/UTIL/ARCMGR13.ZIP" FILE_ID.DIZ && rm FILE_ID.DIZ)
      printf 'terminal' > "$tree/UTIL/TERMPRO5.ZIP"
      printf 'TERMPRO5.ZIP  Terminal program\r\n' > "$tree/UTIL/FILES.BBS"
      printf 'quest' > "$tree/GAMES/QUEST.ZIP"
      printf 'gone' > "$tree/GAMES/GONE.ZIP"
      printf 'long name' > "$tree/GAMES/Long Name.zip"
      find "$tree" -type f -exec touch -d '1994-06-02 10:00' {} +
      run_scenario "$name" "$world" > /dev/null 2>&1
      rm "$tree/GAMES/GONE.ZIP"
      printf 'new' > "$tree/GAMES/NEW.ZIP"
      printf 'TERMPRO5.ZIP  Terminal program with ZMODEM\r\n' > "$tree/UTIL/FILES.BBS"
      touch -d '1995-01-01 10:00' "$tree/GAMES/NEW.ZIP" "$tree/UTIL/FILES.BBS" ;;
  esac
}

# The part of the world the scenario writes.
written_area() {
  case $1 in
    install-*) echo c ;;
    kit-listing-empty) echo c/PCB/CONF0010 ;;
    kit-plan | kit-export-*) echo - ;;  # they write no file at all
    *) echo w ;;
  esac
}

# Files a failed run may leave half done: "PATH mix TEMPLATE" for a file
# rewritten in place over a copy of TEMPLATE (paths in the world),
# "PATH prefix" for one written from its start.
partial_files() {
  local target=c/PCB/CONF0010
  case $1 in
    install-*)
      echo "$target/DIR.LST mix cd/DIR.LST"
      echo "$target/QUORIN02.IDX mix cd/QUORIN02.IDX"
      echo "$target/DLPATH.LST prefix"
      echo "$target/DIR prefix" ;;
    kit-set-drive) echo "w/QUORIN02.IDX mix w/QUORIN02.IDX" ;;
  esac
}

# --- state of a world ---------------------------------------------------------

# One line a path: PATH TAB KIND TAB MTIME TAB MD5 (KIND d, f, l ...).
list_state() {
  (
    cd "$1" || exit 1
    {
      find . -type f -print0 | xargs -0 -r md5sum | sed 's|^\([0-9a-f]*\)  \./|H\t\1\t|'
      find . -mindepth 1 -printf 'M\t%P\t%y\t%T@\n'
    } | awk -F'\t' '$1 == "H" { hash[$3] = $2; next }
                    { print $2 "\t" $3 "\t" ($3 == "f" ? $4 : "-") "\t" \
                            ($2 in hash ? hash[$2] : "-") }' | sort
  )
}

# --- one run ------------------------------------------------------------------

# Positions at which the files A and B differ, one a line.
differing_bytes() {
  cmp -l "$1" "$2" 2> /dev/null | awk '{ print $1 }'
}

# True when FILE has TEMPLATE's length and each byte is TEMPLATE's or NEW's.
is_mix() {
  local file=$1 template=$2 new=$3
  [ "$(stat -c %s "$file")" = "$(stat -c %s "$template")" ] || return 1
  awk 'NR == FNR { template[$1]; next } $1 in template { exit 1 }' \
    <(differing_bytes "$file" "$template") <(differing_bytes "$file" "$new")
}

# True when FILE is a beginning of NEW.
is_prefix() {
  local file=$1 new=$2 size
  size=$(stat -c %s "$file")
  [ "$size" -le "$(stat -c %s "$new")" ] && cmp -s -n "$size" "$file" "$new"
}

# Judges one finished run; prints what is wrong, one item a line.
judge() {
  local name=$1 world=$2 status=$3 out=$4 err=$5 on_console=$6 startup=$7
  local ref=$base/$name/ref before=$base/$name/before.state
  list_state "$world" > "$world.state"
  if [ "$startup" = 1 ] && [ "$status" = 127 ]; then
    [ -s "$out" ] && echo "printed before stopping in start-up"
    cmp -s "$before" "$world.state" || echo "changed files before stopping in start-up"
    return
  fi
  local success=0
  case $name:$status in
    *:0) success=1 ;;
    install-*-fresh:1 | install-*-over:2) ;;
    install-*:9[4-9] | install-*:100) ;;
    install-*:3 | install-*:4 | install-*:1[1-5] | install-*:2[1-3] | install-*:31) ;;
    install-*:4[1-4] | install-*:5[1-3]) ;;
    kit-*:2) ;;
    # A plan exits with the code the installation would give.
    kit-plan:1 | kit-plan:3 | kit-plan:4 | kit-plan:1[1-5] | kit-plan:2[1-3]) ;;
    kit-plan:31 | kit-plan:4[1-4] | kit-plan:5[1-3]) ;;
    *) echo "exit code $status is not one the program gives" ;;
  esac
  if [ "$success" = 1 ]; then
    # Everything as the clean run left it, dates COPY keeps included.
    awk -F'\t' -v dated="$base/$name/dated" '
      BEGIN { while ((getline line < dated) > 0) keep[line] }
      NR == FNR { ref[$1] = $0; next }
      !($1 in ref) { print "exit 0 but left " $1 " that a clean run does not"; next }
      { split(ref[$1], r, "\t"); seen[$1] }
      r[2] != $2 || r[4] != $4 { print "exit 0 but " $1 " differs from a clean run" }
      ($1 in keep) && r[3] != $3 { print "exit 0 but " $1 " lost the date of its source" }
      END { for (p in ref) if (!(p in seen)) print "exit 0 but " p " is missing" }
    ' "$ref.state" "$world.state"
    if [ "$on_console" = 0 ]; then
      case $name in
        install-*) grep -q 'Installation Complete!' "$out" || echo "exit 0 without Installation Complete!" ;;
      esac
    fi
    # An export's product is its standard output: whole, or a failure.
    case $name in
      kit-export-*) cmp -s "$out" "$base/$name/clean.out" ||
        echo "exit 0 but its standard output differs from a clean run's" ;;
    esac
    return
  fi
  grep -q 'Installation Complete!' "$out" && echo "exit $status after Installation Complete!"
  local area
  area=$(written_area "$name")
  partial_files "$name" > "$world.partial"
  local declined=0
  # Refusals before the steps change nothing either.
  case $name:$status in install-*:[12] | install-*:9[4-9] | install-*:100) declined=1 ;; esac
  awk -F'\t' -v area="$area/" -v code="$status" -v declined="$declined" '
    FILENAME == ARGV[1] { split($0, w, " "); partial[w[1]] = w[2] " " w[3]; next }
    FILENAME == ARGV[2] { before[$1] = $0; next }
    FILENAME == ARGV[3] { ref[$1] = $0; next }
    {
      seen[$1]
      inside = substr($1, 1, length(area)) == area
      # Declined or not created: no file changes, directories may appear.
      untouched = declined || !inside
      if ($1 in before && before[$1] == $0) next
      if ($1 in before) { split(before[$1], b, "\t"); if (b[2] == $2 && b[4] == $4) next }
      if (untouched && $2 != "d") { print (inside ? "exit " code " but changed " : "changed ") $1; next }
      if ($2 == "d") { if (!($1 in before) && !($1 in ref)) print "left directory " $1; next }
      if ($1 in ref) { split(ref[$1], r, "\t"); if (r[2] == $2 && r[4] == $4) next }
      if (!($1 in before) && !($1 in ref)) { print "left " $1 " behind"; next }
      if ($1 in partial) { print "CHECK " $1 " " partial[$1]; next }
      print "half-written " $1
    }
    END {
      for (p in before) {
        if (!(p in seen)) {
          inside = substr(p, 1, length(area)) == area
          if (!inside || declined) print "removed " p
        }
      }
    }
  ' "$world.partial" "$before" "$ref.state" "$world.state" |
    while read -r item path kind template; do
      if [ "$item $kind" = "left behind" ] && [[ $path == *'.$$$' ]] &&
        grep -q 'the temporary file cannot be deleted' "$err"; then
        # A temporary that could not be deleted, said so: all that can be
        # done on such a disk.
        continue
      elif [ "$item" != CHECK ]; then
        echo "$item $path $kind $template" | sed 's/ *$//'
      elif [ "$kind" = mix ]; then
        is_mix "$world/$path" "$base/$name/before/$template" "$ref/$path" ||
          echo "$path is neither its template, partly rewritten, nor finished"
      else
        is_prefix "$world/$path" "$ref/$path" || echo "$path is not a beginning of the finished file"
      fi
    done
  if [ "$on_console" = 0 ]; then
    case $name:$status in
      install-*:[12] | install-*:9[4-9] | install-*:100) ;;
      install-*)
        tail -n 1 "$out" | grep -qx "Tarvelo terminated with Error Code $status" ||
          echo "no termination line for code $status"
        local step=0 code_step=$((status < 10 ? 0 : status / 10))
        grep -q '^Copy DIR.LST Template' "$out" && step=1
        grep -q '^Copy QUORIN02.IDX Template' "$out" && step=2
        grep -q '^Copy DIR???. Text Files' "$out" && step=3
        grep -q '^Building DLPATH.LST' "$out" && step=4
        # The guide's step has no heading of its own before it can fail.
        [ "$code_step" = 5 ] && [ "$step" = 4 ] && step=5
        [ "$step" = "$code_step" ] || echo "code $status given in step $step"
        ;;
      kit-plan:*)
        # Its report tells the failure, or its message does.
        grep -q '^fails with exit' "$out" || [ -s "$err" ] || echo "exit $status without a message" ;;
      kit-*)
        [ -s "$err" ] || echo "exit $status without a message" ;;
    esac
  fi
}

# The file whose failed close the trace shows, when it was opened for
# writing and written through that descriptor: the data may not have
# reached the disk, so a run that exits 0 after it claims what it cannot
# know. Prints "exit 0 after the failed close of PATH".
written_close() {
  local trace=$1 world=$2
  awk -v world="$world/" '
    {
      pid = $1
      if ($0 ~ / = [0-9]+<.*>$/ && $2 ~ /^(open|openat|creat)\(/) {
        fd = $0; sub(/.* = /, "", fd); sub(/<.*/, "", fd)
        writable[pid " " fd] = $0 ~ /O_WRONLY|O_RDWR|^[0-9]+ +creat\(/
        wrote[pid " " fd] = 0
        next
      }
      if ($2 ~ /^(write|pwrite64|writev|copy_file_range|sendfile)\([0-9]+</) {
        call = $2; sub(/^[a-z0-9_]+\(/, "", call); fd = call; sub(/<.*/, "", fd)
        if ($2 ~ /^copy_file_range\(/) {
          # The descriptor written is the third argument.
          split($0, argument, ", "); fd = argument[3]; sub(/<.*/, "", fd)
        }
        if ($0 !~ / = -1 /) wrote[pid " " fd] = 1
        next
      }
      if ($2 ~ /^close\(/ && $0 ~ /INJECTED/) {
        fd = $2; sub(/^close\(/, "", fd); path = fd; sub(/<.*/, "", fd)
        sub(/^[0-9]+</, "", path); sub(/>.*/, "", path)
        if (writable[pid " " fd] && wrote[pid " " fd] && index(path, world) == 1)
          print "exit 0 after the failed close of " substr(path, length(world) + 1)
      }
    }
  ' "$trace"
}

# Runs one case and prints its result line: VERDICT TAB SCENARIO TAB SYSCALL
# TAB ERRNO TAB N TAB STATUS TAB INJECTED CALL TAB PROBLEMS.
run_case() {
  local name=$1 syscall=$2 errno=$3 n=$4 keep=${5:-0}
  local world
  world=$(mktemp -d "$runs/$name.$syscall.$errno.$n.XXXX")
  rmdir "$world" && cp -a "$base/$name/before" "$world"
  # A failed close is judged by what the descriptor was: the opens and
  # writes before it are traced too, with the paths of the descriptors.
  local traced=$syscall paths=()
  if [ "$syscall" = close ]; then
    traced=open,openat,creat,close,write,pwrite64,writev,copy_file_range,sendfile
    paths=(-y)
  fi
  run_scenario "$name" "$world" strace -f --seccomp-bpf "${paths[@]}" -o "$world.trace" \
    -e trace="$traced" -e inject="$syscall:error=$errno:when=$n" > "$world.out" 2> "$world.err"
  local status=$?
  local call on_console=0 startup=0
  call=$(grep -m 1 'INJECTED' "$world.trace" | sed "s/^[0-9]* *//; s|$world/||g" | cut -c 1-100 |
    tr '\t' ' ')
  # A failed write to the console may take any message with it.
  case $call in
    write\(1,* | write\(2,* | writev\(1,* | writev\(2,*) on_console=1 ;;
  esac
  [ "$n" -le "$(awk -v s="$syscall" '$1 == s { print $2 }' "$base/$name/startup")" ] && startup=1
  local problems
  problems=$({
    judge "$name" "$world" "$status" "$world.out" "$world.err" "$on_console" "$startup"
    if [ "$syscall" = close ] && [ "$status" = 0 ]; then
      written_close "$world.trace" "$world"
    fi
  } | sort -u | head -n 8 | paste -s -d ';')
  local verdict=ok
  if [ -n "$problems" ]; then
    verdict=FAIL
  elif [ -z "$call" ]; then
    problems="the call was not made (the run took another path)"
  elif [ "$startup" = 1 ] && [ "$status" = 127 ]; then
    verdict=startup
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$verdict" "$name" "$syscall" "$errno" "$n" \
    "$status" "${call:-?}" "$problems"
  if [ "$keep" = 1 ]; then
    echo "world kept in $world (trace $world.trace)"
    echo "--- standard output:"
    cat "$world.out"
    echo "--- standard error:"
    cat "$world.err"
  else
    rm -rf "$world" "$world".*
  fi
}

# Prepares a scenario: the world before, the clean run's world and its calls.
prepare_scenario() {
  local name=$1 dir=$base/$1
  mkdir -p "$dir"
  prepare_world "$name" "$dir/before"
  list_state "$dir/before" > "$dir/before.state"
  cp -a "$dir/before" "$dir/ref"
  if ! run_scenario "$name" "$dir/ref" strace -f -o "$dir/clean.trace" > "$dir/clean.out" \
    2> "$dir/clean.err"; then
    echo "$name: the clean run failed:"
    cat "$dir/clean.out" "$dir/clean.err"
    return 1
  fi
  list_state "$dir/ref" > "$dir/ref.state"
  # Files a clean run leaves with the date of a CD file of the same bytes.
  awk -F'\t' 'NR == FNR { if ($1 ~ /^cd\//) cd[$3 "\t" $4]; next }
              $2 == "f" && !($1 ~ /^cd\//) && ($3 "\t" $4) in cd { print $1 }' \
    "$dir/before.state" "$dir/ref.state" > "$dir/dated"
  # Calls per system call, in all and before the program touches a standard
  # handle or its world (the loader's and libc's start-up).
  awk -v world="$dir/ref" '
    / resumed>/ || !/^[0-9]+ +[a-z0-9_]+\(/ { next }
    {
      call = $2; sub(/\(.*/, "", call)
      if (!begun && ($0 ~ /^[0-9]+ +[a-z0-9_]+\([012][,)]/ || index($0, world))) begun = 1
      total[call]++
      if (!begun) early[call]++
    }
    END { for (c in total) print c, total[c], early[c] + 0 }
  ' "$dir/clean.trace" | sort > "$dir/calls"
  awk '{ print $1, $3 }' "$dir/calls" > "$dir/startup"
}

# Lists the cases of a scenario: SCENARIO SYSCALL ERRNO N, one a line.
plan_scenario() {
  local name=$1 syscall total errno n every=${FAULT_EVERY:-1}
  while read -r syscall total _; do
    case " $(echo $not_injected) " in *" $syscall "*) continue ;; esac
    # The large directory only adds directory reads to a fresh installation.
    case $name:$syscall in *-bigdir:getdents64) ;; *-bigdir:*) continue ;; esac
    for errno in $(errnos_of "$syscall"); do
      for ((n = 1; n <= total; n++)); do
        if [ "$every" -le 1 ] || [ $((n % every)) = 1 ] || [ "$n" = "$total" ]; then
          echo "$name $syscall $errno $n"
        fi
      done
    done
  done < "$base/$name/calls"
}

# --- main ---------------------------------------------------------------------

if [ "${1:-}" = --case ]; then
  # Internal: one case of a prepared run (called in parallel by xargs).
  shift
  bindir=$FAULT_BINDIR base=$FAULT_BASE runs=$FAULT_BASE/runs
  run_case "$@"
  exit 0
fi

if [ $# -lt 1 ]; then
  echo "usage: $0 BINDIR [--run SCENARIO SYSCALL ERRNO N]" >&2
  exit 2
fi
bindir=$(cd "$1" && pwd) || exit 2
shift
if ! command -v strace > /dev/null; then
  echo "strace is not installed" >&2
  exit 77
fi
if ! strace -f -o /dev/null -e inject=getpid:error=EIO:when=1 true 2> /dev/null; then
  echo "strace may not trace here (ptrace not permitted)" >&2
  exit 77
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-fault.XXXXXX")
runs=$base/runs
mkdir -p "$runs" "$base/cd"
if [ "${FAULT_KEEP_BASE:-}" != 1 ]; then
  trap 'chmod -R u+w "$base" 2>/dev/null; rm -rf "$base"' EXIT
fi
if ! (cd "$base/cd" && "$bindir/tarvelo-mkcd" < "$source_dir/examples/sample-cd.txt" > /dev/null); then
  echo "tarvelo-mkcd failed" >&2
  exit 1
fi

if [ "${1:-}" = --run ]; then
  shift
  prepare_scenario "$1" || exit 1
  trap - EXIT
  run_case "$1" "$2" "$3" "$4" 1
  exit 0
fi

scenarios=${FAULT_SCENARIOS:-$all_scenarios}
if ! command -v genisoimage > /dev/null; then
  scenarios=$(echo $scenarios | tr ' ' '\n' | grep -v '^install-image-' | paste -s -d ' ')
fi
jobs=${FAULT_JOBS:-$(nproc 2> /dev/null || echo 2)}
started=$SECONDS
for name in $scenarios; do
  prepare_scenario "$name" || exit 1
done
for name in $scenarios; do
  plan_scenario "$name"
done > "$base/plan"
echo "fault injection: $(wc -l < "$base/plan") runs over $(echo $scenarios | wc -w) scenarios, $jobs at a time"

export FAULT_BINDIR=$bindir FAULT_BASE=$base
xargs -P "$jobs" -L 1 bash "$script" --case < "$base/plan" > "$base/results"

awk -F'\t' -v bindir="$bindir" -v script="${script#"$source_dir/"}" '
  { count[$1]++ }
  $1 == "FAIL" {
    printf "VIOLATION %s %s %s N=%s: exit %s; %s\n    injected: %s\n", $2, $3, $4, $5, $6, $8, $7
    printf "    reproduce: bash %s %s --run %s %s %s %s\n", script, bindir, $2, $3, $4, $5
  }
  $1 == "ok" && $8 != "" { notes++ }
  END {
    printf "fault injection: %d runs, %d held, %d stopped in start-up (status 127, nothing changed), %d violations",
      NR, count["ok"], count["startup"], count["FAIL"]
    if (notes) printf " (%d runs did not reach their call)", notes
    printf "\n"
  }
' <(sort -t "$(printf '\t')" -k 2,2 -k 3,3 -k 4,4 -k 5,5n "$base/results")
echo "fault injection took $((SECONDS - started)) s"
[ -n "${FAULT_RESULTS:-}" ] && cp "$base/results" "$FAULT_RESULTS"
! grep -q '^FAIL' "$base/results"
