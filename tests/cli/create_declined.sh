# Yes to the outer level, no to the inner: the outer directory stays.
printf 'yn' | tarvelo 'C:\PCB\CONF0010' K
status=$?
(cd "$TARVELO_DRIVE_C" && find . | sort)
exit $status
