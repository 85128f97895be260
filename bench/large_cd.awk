# The manifest of a large CD for tarvelo-mkcd: 999 directories of 65 files
# (64,935 index names), each file with 14 further lines of description under
# two heading lines, some 1,000 listing lines a directory and 74 MB in all.
#   awk -f bench/large_cd.awk > manifest.txt
BEGIN {
  print "CDLETTER D"
  for (d = 1; d <= 999; d++) {
    printf "DIR \\A%03d\\ Generated area %d\n", d, d
    printf "TEXT Generated area %d\nTEXT\n", d
    for (f = 1; f <= 65; f++) {
      printf "F%03dN%03d.ZIP 1 %02d-%02d-93 Generated file %d of area %d\n", d, f, f % 12 + 1, f % 28 + 1, f, d
      for (l = 1; l <= 14; l++) {
        printf "| further description line %d of this generated file entry\n", l
      }
    }
  }
}
