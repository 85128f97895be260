# A full direct installation (/D) into an existing target, a lower-case drive
# letter with a colon, and a fourth argument that is ignored.
source "$CLI_DIR/lib.sh"
mkdir -p "$TARVELO_DRIVE_C/PCB/CONF0010"
echo stale > "$TARVELO_DRIVE_C/PCB/CONF0010/DIR"
printf 'Y' | tarvelo 'c:\pcb\conf0010\' k: /D extra
status=$?
show_install "$TARVELO_DRIVE_C/PCB/CONF0010"
exit $status
