# An extended key (F1) at the second prompt ends the help after page 1; with
# no argument at all, the end of the input turns the pages like Escape.
printf 'x\000;' | tarvelo
echo "== exit $?"
tarvelo < /dev/null
