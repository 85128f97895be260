# The toolkit's show command: the installed guide as text and in colour, a
# small screen with its pauses answered from the keyboard, macros set on the
# command line, the web page written beside the conference (the picture,
# which needs libansilove, is tested in the unit tests), and the refusals.
exec 2>&1
printf 'yy' | tarvelo 'C:\PCB\CONF0010' K > /dev/null
cd "$TARVELO_DRIVE_C/PCB/CONF0010" || exit 1
echo "-- the guide, text alone"
tarvelo-kit show --plain DIR
echo "== exit $?"
printf '@CLS@@X1FHello @USER:10R@@X07 of @BOARDNAME@\r\n@X4ERed@CLREOL@\r\n@MORE@@NUMDIR@ areas@POS:20@|\r\n@WAIT@@QOFF@@X8Fend@MORE@last\r\n' > SCREEN
echo "-- a screen in colour, run through"
tarvelo-kit show --color=always --no-pause --set user=Ann --set BOARDNAME=Here SCREEN | od -A n -c
echo "== exit ${PIPESTATUS[0]}"
echo "-- answered: Enter, Enter, N (refused under @QOFF@)"
printf '\r\rn' | tarvelo-kit show --color=always --pause SCREEN | tr '\033' '^'
echo "== exit ${PIPESTATUS[1]}"
echo "-- stopped at the first prompt"
printf 'n' | tarvelo-kit show --plain SCREEN > /dev/null; echo "plain never stops: $?"
printf 'n' | tarvelo-kit show --color=always --pause SCREEN | tr '\033' '^'
echo "== exit ${PIPESTATUS[1]}"
echo "-- NS and Enter at the first prompt: no more prompts"
printf 'ns\rx' | tarvelo-kit show --color=always --pause SCREEN | tr '\033' '^' | tail -n 3
echo "== exit ${PIPESTATUS[1]}"
echo "-- into a pipe without --pause: no stop, no key read"
printf 'n' | tarvelo-kit show --color=always SCREEN | tr '\033' '^' | tail -n 2
echo "== exit ${PIPESTATUS[1]}"
echo "-- no colour into a pipe unless asked; NO_COLOR, and never, turn it off"
tarvelo-kit show --no-pause SCREEN | grep -c "$(printf '\033')"
NO_COLOR=1 tarvelo-kit show --no-pause SCREEN | grep -c "$(printf '\033')"
tarvelo-kit show --color=never --no-pause SCREEN | grep -c "$(printf '\033')"
tarvelo-kit show --color=always --no-pause SCREEN | grep -c "$(printf '\033')"
tarvelo-kit show --color=sometimes SCREEN
echo "== exit $?"
echo "-- the web page: nine rows, nothing fetched"
tarvelo-kit show --html 'C:\PCB\CONF0010\DIR.HTM' DIR
echo "== exit $?"
grep -c '<div class="r">' DIR.HTM
grep -c -e 'http' -e 'src=' DIR.HTM
echo "-- refusals"
tarvelo-kit show
echo "== exit $?"
tarvelo-kit show --set NOVALUE DIR
echo "== exit $?"
tarvelo-kit show --fast DIR
echo "== exit $?"
tarvelo-kit show MISSING
echo "== exit $?"
tarvelo-kit show --html 'Q:\OUT.HTM' DIR
echo "== exit $?"
echo "-- a macro the BBS does not know: shown as it stands, named once"
printf '@NUMCALLS@ calls, @USER@, @NUMCALLS@ again, @NUMCALS@\r\n' > TYPO.BBS
tarvelo-kit show --color=never TYPO.BBS 2>&1
echo "== exit $?"
