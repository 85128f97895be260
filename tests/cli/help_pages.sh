# Fewer than two arguments: the banner and both help pages, each after a key.
printf 'a \n' | tarvelo 'C:\PCB'
