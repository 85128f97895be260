# 23 characters are accepted, 24 without a backslash are one too many.
printf 'n' | tarvelo 'C:\ABCDEFGH\IJKLMNOP\QR' K
echo "== exit $?"
tarvelo 'C:\ABCDEFGH\IJKLMNOP\QRS' K X
