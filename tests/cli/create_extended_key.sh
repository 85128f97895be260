# An extended key (Up) at a creation prompt aborts at once.
printf '\000H' | tarvelo 'C:\NEW' K
status=$?
ls -R "$TARVELO_DRIVE_C"
exit $status
