# Read-only files in the target make each copy fail with DOS error 5 (access
# denied): DIR.LST in step 1 (11), the index in step 2 (21), a listing file in
# step 3 (31).
target="$TARVELO_DRIVE_C/PCB"
mkdir -p "$target"
touch "$target/DIR.LST" && chmod a-w "$target/DIR.LST"
printf 'y' | tarvelo 'C:\PCB' K
echo "== exit $?"
chmod u+w "$target/DIR.LST"
touch "$target/QUORIN02.IDX" && chmod a-w "$target/QUORIN02.IDX"
printf 'y' | tarvelo 'C:\PCB' K
echo "== exit $?"
chmod u+w "$target/QUORIN02.IDX"
touch "$target/DIR002" && chmod a-w "$target/DIR002"
printf 'y' | tarvelo 'C:\PCB' K
