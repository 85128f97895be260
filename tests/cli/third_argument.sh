# What the third argument selects: only / or - followed by D or d is the
# option; anything else is ignored with a warning.
mkdir -p "$SCRATCH/empty"
cd "$SCRATCH/empty"
for option in /D /d -D -d /Dxyz D / /X --D; do
  echo "== $option"
  tarvelo 'C:\PCB' K "$option" < /dev/null | tail -n +16
done
