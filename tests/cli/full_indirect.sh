# A full indirect installation that creates both levels of the target.
source "$CLI_DIR/lib.sh"
printf 'y\ny\n' | tarvelo 'C:\PCB\CONF0010' K
status=$?
show_install "$TARVELO_DRIVE_C/PCB/CONF0010"
exit $status
