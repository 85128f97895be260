#!/usr/bin/env python3
"""Opens a catalogue page in headless Chromium and checks what a reader
sees and does there, against the JSON Lines export of the same conference.

    catalogue_check.py PAGE.html EXPORT.jsonl [--shows TEXT]... [--name NAME]
                       [--word WORD] [--timing]

Chromium is driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by a NUL byte, read on file
descriptor 3 and written on 4). Prints one line per check, "ok ..." or
"FAIL ..."; exits 1 when any failed, 77 when Chromium cannot start. With
--timing it prints the load and search times measured inside the page
instead of checking their words.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


class Browser:
    """One headless Chromium and one page in it."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix='catalogue-chromium.')
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        args = ['chromium', '--headless', '--disable-gpu', '--no-first-run',
                '--disable-background-networking',
                '--disable-component-update', '--disable-sync',
                '--disable-extensions', '--remote-debugging-pipe',
                '--user-data-dir=' + self.profile, 'about:blank']
        if os.getuid() == 0:
            args.insert(1, '--no-sandbox')  # root runs it only so

        def pipes():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self.process = subprocess.Popen(
            args, pass_fds=(3, 4), preexec_fn=pipes,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.pending = b''
        self.last_id = 0
        self.events = []
        target = self.call('Target.createTarget', {'url': 'about:blank'})
        self.session = self.call('Target.attachToTarget',
                                 {'targetId': target['targetId'],
                                  'flatten': True})['sessionId']
        for domain in ('Page', 'Runtime', 'Network'):
            self.call(domain + '.enable', session=self.session)

    def close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def receive(self, deadline):
        while b'\0' not in self.pending:
            if time.monotonic() > deadline:
                raise TimeoutError('chromium did not answer')
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError('chromium ended')
            self.pending += chunk
        message, self.pending = self.pending.split(b'\0', 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, seconds=60):
        self.last_id += 1
        message = {'id': self.last_id, 'method': method,
                   'params': params or {}}
        if session:
            message['sessionId'] = session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        deadline = time.monotonic() + seconds
        while True:
            answer = self.receive(deadline)
            if answer.get('id') == self.last_id:
                if 'error' in answer:
                    raise RuntimeError(method + ': ' + str(answer['error']))
                return answer['result']
            self.events.append(answer)

    def page(self, method, params=None):
        return self.call(method, params, session=self.session)

    def run(self, expression):
        """The value of a script in the page (awaited when a promise)."""
        result = self.page('Runtime.evaluate',
                           {'expression': expression, 'returnByValue': True,
                            'awaitPromise': True})
        if 'exceptionDetails' in result:
            raise RuntimeError(expression + ': ' +
                               str(result['exceptionDetails']))
        return result['result'].get('value')

    def open(self, url):
        # Another address first: a new fragment alone would not load the
        # page again.
        if url != 'about:blank':
            self.open('about:blank')
        self.events = []
        self.page('Page.navigate', {'url': url})
        deadline = time.monotonic() + 60
        while not any(e.get('method') == 'Page.loadEventFired'
                      for e in self.events):
            self.events.append(self.receive(deadline))

    def requested(self):
        return [e['params']['request']['url'] for e in self.events
                if e.get('method') == 'Network.requestWillBeSent']

    def type(self, text):
        self.page('Input.insertText', {'text': text})

    def key(self, key, code, keycode, text=''):
        down = {'type': 'keyDown', 'key': key, 'code': code,
                'windowsVirtualKeyCode': keycode}
        if text:
            down['text'] = text
        self.page('Input.dispatchKeyEvent', down)
        self.page('Input.dispatchKeyEvent',
                  {'type': 'keyUp', 'key': key, 'code': code,
                   'windowsVirtualKeyCode': keycode})


# Times the next search inside the page: from the input event's time stamp
# to the frame that shows its result, once painted.
TIMED_SEARCH = """
new Promise(function (done) {
  var field = document.getElementById('q');
  field.addEventListener('input', function (e) {
    var typed = e.timeStamp;
    requestAnimationFrame(function () {
      setTimeout(function () { done(performance.now() - typed); }, 0);
    });
  }, {capture: true, once: true});
})
"""

# The rows left shown, as the names of their entries, area by area.
SHOWN_NAMES = """
[].slice.call(document.querySelectorAll('section.area')).filter(
    function (s) { return !s.hidden; }).map(function (s) {
  return [].slice.call(s.querySelectorAll('tbody tr')).filter(
      function (r) { return !r.hidden; }).map(function (r) {
    return r.cells[0].textContent; });
})
"""

# Two frames: what the last change did is laid out and painted.
FRAMES = ("new Promise(function (d) { requestAnimationFrame(function () {"
          " requestAnimationFrame(function () { d(true); }); }); })")


def without_codes(text):
    return re.sub(r'@[Xx][0-9A-Fa-f]{2}', '', text)


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, passed, what, detail=''):
        if passed:
            print('ok   ' + what)
        else:
            self.failed += 1
            print('FAIL ' + what + (': ' + detail if detail else ''))


def search(browser, text, field_empty=True):
    """Types a search into an empty field; the time to its result."""
    if field_empty:
        browser.run("document.getElementById('q').value = ''")
    browser.run("document.getElementById('q').focus()")
    # The timer waits in the page while the text is typed.
    browser.run("window.searchTime = null; (" + TIMED_SEARCH +
                ").then(function (t) { window.searchTime = t; }); true")
    browser.type(text)
    browser.run(FRAMES)
    return browser.run('window.searchTime')


def expected_found(entries, text):
    wanted = text.strip().lower()
    return [e['name'] for e in entries
            if wanted in (e['name'] + '\n' +
                          without_codes(e['description'])).lower()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page')
    parser.add_argument('export')
    parser.add_argument('--shows', action='append', default=[])
    parser.add_argument('--name')
    parser.add_argument('--word')
    parser.add_argument('--timing', action='store_true')
    options = parser.parse_args()
    entries = [json.loads(line) for line in open(options.export,
                                                 encoding='ascii')]
    url = 'file://' + os.path.abspath(options.page)
    try:
        browser = Browser()
    except (OSError, RuntimeError, TimeoutError) as error:
        print('chromium cannot start here: %s' % error, file=sys.stderr)
        return 77
    try:
        if options.timing:
            return timing(browser, url, options)
        return checks(browser, url, entries, options)
    finally:
        browser.close()


def timing(browser, url, options):
    browser.open(url)
    loaded = browser.run(
        "performance.getEntriesByType('navigation')[0].loadEventEnd")
    # Typed the moment the page has loaded.
    at_once = search(browser, options.word)
    found = browser.run("document.getElementById('found').textContent")
    # A reader takes a moment to reach the field.
    time.sleep(1)
    name = search(browser, options.name)
    word = search(browser, options.word)
    print('loaded %.0f ms; search "%s" %.0f ms at once (%s), then "%s" '
          '%.0f ms and "%s" %.0f ms' % (loaded, options.word, at_once, found,
                                        options.name, name, options.word,
                                        word))
    return 0


def checks(browser, url, entries, options):
    result = Checks()
    browser.open(url)
    requested = [u for u in browser.requested() if u != 'about:blank']
    result.check(requested == [url], 'the page asks for nothing but itself',
                 ' '.join(requested))

    # On screen, an area's entries are drawn once it is in view; in print,
    # every area.
    browser.run("var first = document.querySelector('section.area');"
                "if (first) first.scrollIntoView(); true")
    browser.run(FRAMES)
    screen = browser.run('document.body.innerText')
    browser.run('window.scrollTo(0, 0)')
    first = entries[0] if entries else None
    result.check(first is None or (first['name'] in screen and
                                   without_codes(first['area']) in screen),
                 'the screen shows the first area and its first entry')
    browser.page('Emulation.setEmulatedMedia', {'media': 'print'})
    printed = browser.run('document.body.innerText')
    browser.page('Emulation.setEmulatedMedia', {'media': ''})
    words = set()
    for entry in entries:
        words.update(without_codes(entry['area']).split())
        words.add(entry['name'])
        words.update(without_codes(entry['description']).split())
    missing = sorted(w for w in words if w not in printed)
    result.check(not missing, 'every area, entry and description word '
                 'is in the text (%d words)' % len(words),
                 ' '.join(missing[:20]))
    result.check('@X' not in printed and '\x1b' not in printed,
                 'no colour code is left in the text')
    lines = [line for e in entries for line in
             without_codes(e['description']).split('\n') if line.strip()]
    broken = [line for line in lines if line.strip() not in printed]
    result.check(not broken, 'each description line is a line of its own',
                 repr(broken[:3]))
    for text in options.shows:
        result.check(text in printed, 'the page shows ' + text)
    result.check(all(c not in printed for c in '\ufffd'),
                 'no character is lost to the replacement sign')

    # The keyboard reaches the search field from anywhere with `/`.
    browser.run("document.activeElement.blur()")
    browser.key('/', 'Slash', 191, '/')
    result.check(browser.run("document.activeElement.id === 'q' && "
                             "document.getElementById('q').value === ''"),
                 '/ goes to the search field')

    # The search, by name and by a word of a description.
    result.check(browser.run(
        "document.querySelector('label[for=q]') !== null"),
        'the search field has its label')
    for text in (options.name, options.word):
        if not text:
            continue
        search(browser, text)
        expected = expected_found(entries, text)
        shown = [n for area in browser.run(SHOWN_NAMES) for n in area]
        result.check(sorted(shown) == sorted(expected),
                     'a search for "%s" shows the entries it finds (%d)' %
                     (text, len(expected)), repr(shown[:10]))
        count = browser.run("document.getElementById('found').textContent")
        result.check(count.startswith(str(len(expected)) + ' file')
                     if expected else count == 'No file found',
                     'it says what it found: ' + count)
        hash_ = browser.run('location.hash')
        result.check(hash_ == '#q=' + text.replace(' ', '%20'),
                     'the address follows it: ' + hash_)
        text_shown = browser.run('document.body.innerText')
        result.check(all(n in text_shown for n in expected[:20]),
                     'the found entries are on the screen')
    if options.word:
        upper = options.word.upper()
        search(browser, upper)
        shown = [n for area in browser.run(SHOWN_NAMES) for n in area]
        result.check(sorted(shown) == sorted(expected_found(entries,
                                                           options.word)),
                     'the search is blind to case')
        browser.run("document.getElementById('q').focus()")
        browser.key('Escape', 'Escape', 27)
        browser.run(FRAMES)
        shown = [n for area in browser.run(SHOWN_NAMES) for n in area]
        result.check(len(shown) == len(entries) and
                     browser.run('location.hash') == '',
                     'Escape clears the search, and the address with it')

    # A link that carries a search opens with it made.
    if options.word:
        browser.open(url + '#q=' + options.word.replace(' ', '%20'))
        browser.run(FRAMES)
        shown = [n for area in browser.run(SHOWN_NAMES) for n in area]
        value = browser.run("document.getElementById('q').value")
        result.check(value == options.word and
                     sorted(shown) == sorted(expected_found(entries,
                                                            options.word)),
                     'PAGE#q=%s opens with that search made' % options.word)
        browser.open(url)

    # Sorting the first area from its headers, by keyboard.
    first_area = [e for e in entries if e['record'] == entries[0]['record']]
    orders = [
        ('Size', lambda e: e['size'], False),
        ('Size', lambda e: e['size'], True),
        ('Name', lambda e: e['name'], False),
        ('Date', lambda e: e['date'] or '', False),
        ('Date', lambda e: e['date'] or '', True),
    ]
    for header, key, descending in orders:
        browser.run("[].slice.call(document.querySelector('section.area')"
                    ".querySelectorAll('th button')).filter(function (b) {"
                    " return b.textContent === '%s'; })[0].focus()" % header)
        browser.key('Enter', 'Enter', 13, '\r')
        browser.run(FRAMES)
        shown = browser.run(SHOWN_NAMES)[0]
        values = [key(e) for e in sorted(
            first_area, key=key, reverse=descending)]
        by_name = {e['name']: key(e) for e in first_area}
        result.check([by_name[n] for n in shown] == values,
                     'Enter on %s sorts the area %s' %
                     (header, 'downwards' if descending else 'upwards'))
    sorted_state = browser.run(
        "[].map.call(document.querySelector('section.area')"
        ".querySelectorAll('th[aria-sort]'), function (t) {"
        " return t.getAttribute('aria-sort'); }).join(' ')")
    result.check(sorted_state == 'none none descending',
                 'the header says how the area is sorted: ' + sorted_state)
    return 1 if result.failed else 0


if __name__ == '__main__':
    sys.exit(main())
