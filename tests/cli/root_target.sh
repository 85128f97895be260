# The root of a drive as target: the files land in the root.
source "$CLI_DIR/lib.sh"
printf 'y' | tarvelo 'C:\' K
status=$?
show_install "$TARVELO_DRIVE_C"
exit $status
