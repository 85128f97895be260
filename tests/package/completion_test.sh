#!/usr/bin/env bash
# The completions of both programs, bash's and zsh's, asked as a shell asks
# them: the words offered after what is typed so far. zsh's completion
# functions are run with compadd and _files standing in for zsh's own, since
# its completion system wants a terminal. zsh missing skips its half.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
failed=0

# The words bash offers for a command line, the last word being completed.
bash_offers() {  # FILE FUNCTION WORD...
  local file=$1 function=$2
  shift 2
  bash -c 'source "$1"; shift; f=$1; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$f"; echo "${COMPREPLY[*]}"' \
    _ "$file" "$function" "$@"
}
zsh_offers() {  # FILE WORD...
  local file=$1
  shift
  zsh -f -c 'compadd() { [[ $1 == -- ]] && shift; print -r -- "$*"; }
    _files() { print -r -- "(files)"; }
    file=$1; shift; words=("$@"); CURRENT=$#; source "$file"' _ "$file" "$@"
}
check() {  # WHAT EXPECTED GOT
  if [ "$2" != "$3" ]; then
    echo "$1: offered \"$3\", expected \"$2\""
    failed=1
  fi
}

export TARVELO_DRIVE_K=/srv/cd TARVELO_DRIVE_L=/srv/cd2
while IFS='|' read -r expected words; do
  read -r -a line <<< "$words"
  [[ $words == *' ' ]] && line+=("")
  check "bash: tarvelo-kit $words" "$expected" \
    "$(bash_offers "$top/completion/tarvelo-kit.bash" _tarvelo_kit tarvelo-kit "${line[@]}")"
  if command -v zsh > /dev/null; then
    got=$(zsh_offers "$top/completion/_tarvelo-kit" tarvelo-kit "${line[@]}")
    [ "$got" = "(files)" ] && got=""
    check "zsh: tarvelo-kit $words" "$expected" "$got"
  fi
done <<'CASES'
index list listing cd plan verify show version help --help --version| 
index list listing cd plan verify show version|help 
build scan lookup dump set-drive dupes --help|index 
--all --compare-length --drives --help|index lookup --
|show --set 
--from --record --index --sizes --verbose --help|listing check -
make --help|cd 
|cd make --lines 
CASES

while IFS='|' read -r expected words; do
  read -r -a line <<< "$words"
  [[ $words == *' ' ]] && line+=("")
  check "bash: tarvelo $words" "$expected" \
    "$(bash_offers "$top/completion/tarvelo.bash" _tarvelo tarvelo "${line[@]}")"
  if command -v zsh > /dev/null; then
    check "zsh: tarvelo $words" "$expected" \
      "$(zsh_offers "$top/completion/_tarvelo" tarvelo "${line[@]}")"
  fi
done <<'CASES'
--help --version|--
K L|C:\CONF 
/D|C:\CONF K 
CASES
command -v zsh > /dev/null || echo "zsh is not installed: its completions were not run"
exit $failed
