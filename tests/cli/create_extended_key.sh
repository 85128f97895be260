# An extended key (Up) at a creation prompt aborts at once.
printf '\000H' | tarvelo 'C:\NEW' K
status=$?
(cd "$TARVELO_DRIVE_C" && find . | sort)
exit $status
