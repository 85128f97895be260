# An existing target and the answers n, Enter and an extended key: each ends
# the run with code 2 before anything is copied.
mkdir -p "$TARVELO_DRIVE_C/PCB"
printf 'n' | tarvelo 'C:\PCB' K
echo "== exit $?"
printf '\r' | tarvelo 'C:\PCB' K
echo "== exit $?"
printf '\000P' | tarvelo 'C:\PCB' K
status=$?
(cd "$TARVELO_DRIVE_C" && find . | sort)
exit $status
