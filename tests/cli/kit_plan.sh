# tarvelo-kit plan over the sample CD: indirect and direct, fresh and over an
# installation, each followed by the real installation, which must touch
# exactly the files the plan named; the installer's refusals and failing
# steps foretold with its own exit codes; warnings for a CD that lacks a
# listing, has one no record names, or whose index names directories and
# files it lacks; and nothing changed by a plan.
exec 2>&1
scrub() { sed -e 's|[^ "]*/tarvelo-cli\.[^/]*/|SCRATCH/|g'; }
# Windows's hints set a variable in cmd's and PowerShell's forms; shown here
# in the POSIX shell's, one golden for both.
if [ "${TARVELO_EMULATED:-}" = windows ]; then
  scrub() {
    sed -e 's|[^ "]*/tarvelo-cli\.[^/]*/|SCRATCH/|g' \
      -e "s/(in cmd set \([A-Z_]*\)=\([^,]*\), in PowerShell [^)]*)/(\1='\2')/"
  }
fi
tree_sum() { (cd "$SCRATCH" && find c cd -printf '%p %y %m\n' | sort && find c cd -type f -print0 | sort -z | xargs -0 cat | cksum); }
# The host files a plan says it would write, against those that changed (COPY
# keeps a file's date, so a copy shows in its change time).
named_files() { grep -E '^  to ' | sed -e 's/^  to //' -e 's/,.*//' | scrub | sort; }
changed_files() { (cd "$SCRATCH" && find c -type f -cnewer "$SCRATCH/stamp" | sed 's|^|SCRATCH/|' | sort); }

for run in "IND K" "DIRECT K /D"; do
  set -- $run
  target="C:\\PCB\\$1"
  for when in fresh again; do
    echo "== plan $target $2 ${3:-} ($when)"
    before=$(tree_sum)
    tarvelo-kit plan "$target" "$2" ${3:-} | scrub > "$SCRATCH/plan.out"
    echo "exit ${PIPESTATUS[0]}"
    [ "$before" = "$(tree_sum)" ] && echo "nothing changed"
    if [ "$when" = fresh ] && [ "$1" = IND ]; then
      cat "$SCRATCH/plan.out"
    else
      grep -v -E '^(record|copy DIR0|  from|  to SCRATCH/c/PCB/[A-Z]*/DIR0)' "$SCRATCH/plan.out"
    fi
    sleep 1.1 && touch "$SCRATCH/stamp"
    printf 'yyy' | tarvelo "$target" "$2" ${3:-} > /dev/null
    echo "installed: exit $?"
    if diff <(named_files < "$SCRATCH/plan.out") <(changed_files); then
      echo "the installation wrote exactly the files the plan named"
    fi
  done
done

echo "== refusals and failing steps, plan against the installer"
mkdir -p "$SCRATCH/c/FILE" "$SCRATCH/short" "$SCRATCH/c/RO"
: > "$SCRATCH/c/AFILE"
cp DIR.LST QUORIN02.IDX "$SCRATCH/short/"
printf 'tiny' > "$SCRATCH/short/QUORIN02.IDX"
mkdir -p "$SCRATCH/many" && cp QUORIN02.IDX DIR0* "$SCRATCH/many/"
head -c $((96 * 1000)) /dev/zero | tr '\0' ' ' > "$SCRATCH/many/DIR.LST"
mkdir -p "$SCRATCH/nolist" && cp DIR.LST QUORIN02.IDX "$SCRATCH/nolist/"
mkdir -p "$SCRATCH/noindex" && cp DIR.LST "$SCRATCH/noindex/"
mkdir -p "$SCRATCH/empty"
readonly_in() { mkdir -p "$SCRATCH/c/RO/$1" && : > "$SCRATCH/c/RO/$1/$2" && chmod a-w "$SCRATCH/c/RO/$1/$2"; }
readonly_in L DIR.LST; readonly_in I QUORIN02.IDX; readonly_in T DIR005
readonly_in D DLPATH.LST; readonly_in G DIR
while read -r dir target drive; do
  (cd "$SCRATCH/$dir" && tarvelo-kit plan "$target" "$drive" | sed -n '/^fails/,/^plan:/p' | grep -v '^plan:')
  planned=$( (cd "$SCRATCH/$dir" && tarvelo-kit plan "$target" "$drive" > /dev/null); echo $?)
  installed=$( (cd "$SCRATCH/$dir" && printf 'yyyy' | tarvelo "$target" "$drive" > /dev/null); echo $?)
  echo "$dir $target $drive: plan $planned, tarvelo $installed"
done 2>&1 <<'CASES' | scrub
cd C:\PCB\A_TARGET_TOO_LONG_NOW K
cd C:PCBNEW K
cd C:\PCB\NEW 1
cd C:\AFILE K
cd Q:\PCB\NEW K
cd C:\AFILE\SUB K
empty C:\NEW3 K
noindex C:\NEW4 K
many C:\NEW5 K
short C:\NEW6 K
nolist C:\NEW7 K
cd C:\RO\L K
cd C:\RO\I K
cd C:\RO\T K
cd C:\RO\D K
cd C:\RO\G K
CASES
tarvelo-kit plan 'C:\PCB\X' K Q | head -3
echo "== a CD lacking a listing, with one no record names, its index off the CD"
cp -a "$SCRATCH/cd" "$SCRATCH/odd"
cd "$SCRATCH/odd" || exit 1
rm DIR004 && cp DIR001 DIR077 && cp DIR001 DIRX
rm -r GAMES && rm NEW/AAREADME.TXT
export TARVELO_DRIVE_M="$SCRATCH/odd"
tarvelo-kit plan 'C:\ODD' M | grep -E '^(warning|plan|Installation|fails)'
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit plan --strict 'C:\ODD' M > /dev/null
echo "strict: exit $?"
# A CD drive that is not mapped is refused before anything is looked at.
tarvelo-kit plan 'C:\ODD' N 2>&1 | grep -E '^(fails|  ERROR|warning)'
echo "== as JSON"
tarvelo-kit plan --json 'C:\ODD' M /D | scrub | python3 -c '
import json, sys
plan = json.load(sys.stdin)
print(sorted(plan))
print(len(plan["copies"]), plan["records"][3], plan["index"], plan["guidePages"], plan["exit"])
print(plan["downloadPathList"][:2], len(plan["warnings"]))'
tarvelo-kit plan --json 'C:\AFILE' K | python3 -c 'import json, sys; p = json.load(sys.stdin); print(p["installerExit"], repr(p["message"]), p["exit"])'
echo "== usage"
tarvelo-kit plan 'C:\X'
echo "exit $?"
tarvelo-kit plan --help | head -1
