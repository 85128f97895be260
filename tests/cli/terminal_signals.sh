# The installer waiting for a key on a terminal: the terminal is put back as
# it was found when a signal ends the program, and when Ctrl-Z stops it;
# continued, it reads single keys again; Ctrl-@ is a whole key.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: it needs a POSIX terminal" >&2
  exit 77
fi
command -v python3 > /dev/null || { echo "python3 is not available" >&2; exit 77; }
exec python3 - "$(command -v tarvelo)" <<'PYTHON'
import atexit, os, pty, resource, select, signal, sys, termios, time

program = sys.argv[1]
try:
    master, terminal = pty.openpty()
except OSError as error:
    sys.stderr.write("no pseudo-terminal: %s\n" % error)
    sys.exit(77)
found = termios.tcgetattr(terminal)
started = []

@atexit.register
def end_the_rest():
    # A program that failed a check may still wait, or be stopped.
    for pid in started:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except OSError:
            pass

def start():
    # Each run finds the terminal as the first did, whatever the last left.
    termios.tcsetattr(terminal, termios.TCSANOW, found)
    pid = os.fork()
    if pid == 0:
        try:
            # A process group of its own in this session, so that a stop
            # signal stops it; signals as a shell with job control leaves them.
            os.setpgid(0, 0)
            for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP,
                           signal.SIGTERM, signal.SIGTSTP, signal.SIGPIPE):
                signal.signal(number, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            for handle in (0, 1, 2):
                os.dup2(terminal, handle)
            os.close(master)
            os.execv(program, [program])
        finally:
            os._exit(127)
    started.append(pid)
    return pid

def drain():
    while select.select([master], [], [], 0)[0]:
        try:
            if not os.read(master, 4096):
                return
        except OSError:
            return

def wait_until(condition, what):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        drain()
        if condition():
            return
        time.sleep(0.005)
    print("timed out waiting until " + what)
    sys.exit(1)

def single_keys():
    return not termios.tcgetattr(terminal)[3] & termios.ICANON

def as_found():
    return termios.tcgetattr(terminal) == found

def wait_for(pid, options=0):
    status = []
    def ended():
        got, code = os.waitpid(pid, os.WNOHANG | options)
        if got == pid:
            status.append(code)
            if not os.WIFSTOPPED(code):
                started.remove(pid)
        return bool(status)
    wait_until(ended, "the program ends or stops")
    return status[0]

def report(what, ok):
    print("%s: %s" % (what, "yes" if ok else "NO"))

for number in (signal.SIGINT, signal.SIGTERM, signal.SIGQUIT, signal.SIGHUP):
    name = signal.Signals(number).name
    pid = start()
    wait_until(single_keys, "the program reads single keys")
    os.kill(pid, number)
    status = wait_for(pid)
    report(name + " ends the program",
           os.WIFSIGNALED(status) and os.WTERMSIG(status) == number)
    report(name + " leaves the terminal as found", as_found())

pid = start()
for stop in (1, 2):
    wait_until(single_keys, "the program reads single keys")
    os.kill(pid, signal.SIGTSTP)
    status = wait_for(pid, os.WUNTRACED)
    report("stop %d: SIGTSTP stops the program" % stop, os.WIFSTOPPED(status))
    report("stop %d: the terminal is as found while stopped" % stop, as_found())
    os.kill(pid, signal.SIGCONT)
# Continued, one key without Enter turns each help page; a terminal left
# reading lines would hold both keys back.
wait_until(single_keys, "the program reads single keys again")
os.write(master, b"xx")
status = wait_for(pid)
report("continued, single keys page through the help",
       os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0)
report("the terminal is as found at the end", as_found())

pid = start()
wait_until(single_keys, "the program reads single keys")
os.write(master, b"\0")
status = wait_for(pid)
report("Ctrl-@ is an extended key that ends the help",
       os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0)
report("the terminal is as found at the end", as_found())
PYTHON
