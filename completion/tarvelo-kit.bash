# bash completion for tarvelo-kit: groups, their commands and each command's
# options; file names everywhere else.
_tarvelo_kit() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local group=${COMP_WORDS[1]:-} command=${COMP_WORDS[2]:-}
  local words=""
  if [ "$COMP_CWORD" -eq 1 ]; then
    words="index list listing plan verify show version --help --version"
  elif [ "$group" = show ]; then
    case ${COMP_WORDS[COMP_CWORD - 1]} in
      --set) return 0 ;;
    esac
    words="--no-pause --pause --plain --set --html --png --help"
    if [[ $cur != -* ]]; then
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  elif [ "$group" = plan ] || [ "$group" = verify ]; then
    if [ "$group" = plan ]; then
      words="--json --strict --help"
    else
      words="--fix-guide --help"
    fi
    if [[ $cur != -* ]]; then
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  elif [ "$COMP_CWORD" -eq 2 ]; then
    case $group in
      index) words="build scan lookup dump set-drive dupes --help" ;;
      list) words="dump --help" ;;
      listing) words="lines check empty --help" ;;
      version) words="--help" ;;
    esac
  else
    case "$group $command" in
      "index lookup")
        case ${COMP_WORDS[COMP_CWORD - 1]} in
          --compare-length | --drives) return 0 ;;
        esac
        words="--all --compare-length --drives --help" ;;
      "index build") words="--unique --help" ;;
      "index scan")
        case ${COMP_WORDS[COMP_CWORD - 1]} in
          --exclude) return 0 ;;
        esac
        words="--unique --exclude --help" ;;
      "listing check")
        case ${COMP_WORDS[COMP_CWORD - 1]} in
          --from | --record) return 0 ;;
        esac
        words="--from --record --index --sizes --verbose --help" ;;
      "listing empty") words="--yes --help" ;;
      *) words="--help" ;;
    esac
    if [[ $cur != -* ]]; then
      # Arguments are files: DOS paths relative to the working directory
      # look like host paths there.
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  fi
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -o filenames -F _tarvelo_kit tarvelo-kit
