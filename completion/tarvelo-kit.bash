# bash completion for tarvelo-kit: groups, their commands and each command's
# options; file names everywhere else.
_tarvelo_kit() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command=${COMP_WORDS[1]:-}
  case $command in
    index | list | listing | cd) command="$command ${COMP_WORDS[2]:-}" ;;
  esac
  # The groups and commands that stand alone, then each group's commands.
  local words=""
  case $COMP_CWORD:$command in
    1:*) words="index list listing cd plan verify show version help --help --version" ;;
    2:help) words="index list listing cd plan verify show version" ;;
    2:"index "*) words="build scan lookup dump set-drive dupes --help" ;;
    2:"list "*) words="dump --help" ;;
    2:"listing "*) words="lines check empty export --help" ;;
    2:"cd "*) words="make --help" ;;
    2:version) words="--help" ;;
  esac
  # Each command's options, and of those the ones whose value is no file.
  local options="" values=""
  case $command in
    "index build") options="--unique --quiet" ;;
    "index scan") options="--unique --exclude --quiet" values="--exclude" ;;
    "index lookup")
      options="--all --compare-length --drives"
      values="--compare-length --drives" ;;
    "listing check")
      options="--from --record --index --sizes --verbose"
      values="--from --record" ;;
    "listing empty") options="--yes" ;;
    "listing export")
      options="--format --record --title"
      values="--format --record --title" ;;
    "cd make")
      options="--areas --keep --replace --lines --prefix --dos-names --conference-dir --iso --label --no-extractors --html"
      values="--lines --prefix --conference-dir --label" ;;
    plan) options="--json --strict" ;;
    verify) options="--fix-guide" ;;
    show)
      options="--no-pause --pause --plain --color --set --html --png"
      values="--set --color" ;;
  esac
  if [ -z "$words" ]; then
    case " $values " in
      *" $prev "*) return 0 ;;
    esac
    if [[ $cur != -* ]]; then
      # Arguments are files: DOS paths relative to the working directory
      # look like host paths there.
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
    words="$options --help"
  fi
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -o filenames -F _tarvelo_kit tarvelo-kit
