# bash completion for tarvelo: TARGET CDDRIVE [/D], or --help and --version.
# The CD-ROM drive is offered from the drives set in TARVELO_DRIVE_<X>.
_tarvelo() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local words=""
  case $COMP_CWORD in
    1) words="--help --version" ;;
    2) words=$(compgen -v TARVELO_DRIVE_ | sed 's/^TARVELO_DRIVE_//') ;;
    3) words="/D" ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -F _tarvelo tarvelo
