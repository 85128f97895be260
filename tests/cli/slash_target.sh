# Forward slashes in the target are taken as backslashes: only backslashes
# reach DIR.LST and DLPATH.LST, and a lower-case drive letter is kept.
source "$CLI_DIR/lib.sh"
printf 'yy' | tarvelo 'C:/PCB/CONF0010/' k /D | tail -n 1
status=${PIPESTATUS[1]}
echo "-- DIR.LST"
cat "$TARVELO_DRIVE_C/PCB/CONF0010/DIR.LST"
echo
echo "-- DLPATH.LST"
cat "$TARVELO_DRIVE_C/PCB/CONF0010/DLPATH.LST"
exit $status
