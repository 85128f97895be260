#include "export/catalogue_page.h"

#include <array>
#include <cstdio>

#include "display/display_render.h"
#include "platform/names/printable_text.h"

namespace {

// Bytes that need more than the code page's glyph: the start of a colour
// code or an escape sequence, HTML's own characters, and the control bytes
// that act on a terminal (the others draw their glyphs, as on the PC).
constexpr std::array<bool, 256> specialBytes() {
  std::array<bool, 256> special{};
  for (const unsigned char c : {'@', '&', '<', '>', '"'}) {
    special[c] = true;
  }
  for (const unsigned char c :
       {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1A, 0x1B}) {
    special[c] = true;
  }
  return special;
}
constexpr std::array<bool, 256> kSpecial = specialBytes();

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ||
         (c >= 'a' && c <= 'f');
}

// The length of the ANSI sequence at `at` (ESC, then `[`, its parameters
// and its final letter), or 1 for an escape byte that begins none.
size_t escapeLength(std::string_view text, size_t at) {
  size_t end = at + 1;
  if (end >= text.size() || text[end] != '[') {
    return 1;
  }
  ++end;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
         static_cast<unsigned char>(text[end]) <= 0x3F) {
    ++end;
  }
  if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x40 &&
      static_cast<unsigned char>(text[end]) <= 0x7E) {
    ++end;
  }
  return end - at;
}

std::string grouped(uint64_t number) {
  std::string digits = std::to_string(number);
  for (size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, 1, ',');
  }
  return digits;
}

std::string webText(std::string_view cp437) {
  std::string out;
  appendWebText(cp437, out);
  return out;
}

// True when the bytes are UTF-8 throughout (ASCII is).
bool isUtf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size()) {
      return false;
    }
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
        return false;
      }
    }
    // The second byte's range where the lead allows less: no longer form
    // of a shorter character, no UTF-16 surrogate, nothing past U+10FFFF.
    const unsigned char second =
        length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    at += length;
  }
  return true;
}

// The character reference that stands for one of HTML's own characters in
// text and in attribute values; null for every other character.
const char* htmlReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// A title as typed or as the host names a folder: UTF-8 kept as it is,
// anything else taken as code page 437.
std::string titleText(std::string_view title) {
  if (!isUtf8(title)) {
    return webText(title);
  }
  std::string out;
  for (const char c : title) {
    if (const char* reference = htmlReference(c)) {
      out += reference;
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      out += c;
    }
  }
  return out;
}

// The page in ASCII alone: each other character as an HTML character
// reference. The console takes what it is given as code page 437 and may
// turn it into UTF-8; ASCII goes through either way unchanged, and through
// any server, whatever character set it claims.
void makeAscii(std::string& text) {
  size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
    ++at;
  }
  if (at == text.size()) {
    return;
  }
  std::string out = text.substr(0, at);
  while (at < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out += text[at++];
      continue;
    }
    // The text is UTF-8 of our own making: a lead byte and its followers.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length && at + i < text.size(); ++i) {
      code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", code);
    out += reference;
    at += length;
  }
  text = std::move(out);
}

// About how tall an area's section stands, in CSS pixels, so that the
// browser can leave the sections out of sight undrawn and still give the
// page its length: its heading and header row, and a line of text for each
// line of description.
uint64_t estimatedHeight(const CatalogueArea& area) {
  uint64_t lines = 0;
  for (const CatalogueEntry& entry : area.entries) {
    lines += entry.description.empty() ? 1 : entry.description.size();
  }
  return 70 + 20 * lines + 5 * area.entries.size();
}

const char* const kStyle = R"css(
:root{color:#1b1b1b;background:#fff}
body{margin:0 auto;max-width:76rem;padding:0 1rem 4rem;font:15px/1.35 system-ui,sans-serif}
h1{font-size:1.7rem;margin:1.2rem 0 .2rem}
h2{font-size:1.2rem;margin:1.6rem 0 .4rem}
#find{position:sticky;top:0;z-index:1;background:#fff;padding:.5rem 0;border-bottom:1px solid #bbb}
#find label{font-weight:600;margin-right:.4rem}
#q{font:inherit;width:22rem;max-width:60vw;padding:.15rem .4rem}
#found{margin-left:.6rem;color:#444}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;vertical-align:top;padding:.12rem .55rem;border-bottom:1px solid #e2e2e2}
th{border-bottom:2px solid #999;white-space:nowrap}
.entries td:first-child{font-family:"DejaVu Sans Mono",monospace;white-space:nowrap}
.entries td:nth-child(2),.entries th:nth-child(2),.toc td:nth-child(n+3),.toc th:nth-child(n+3){text-align:right;white-space:nowrap}
.entries td:nth-child(3){white-space:nowrap}
.entries td:last-child{white-space:pre-wrap;font-family:"DejaVu Sans Mono",monospace;font-size:.92em}
.entries td:nth-child(-n+3){width:1%}
section.area{content-visibility:auto}
section{scroll-margin-top:3.2rem}
th button{font:inherit;font-weight:700;color:inherit;background:none;border:0;padding:0;cursor:pointer}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
a:focus-visible,button:focus-visible,#q:focus-visible{outline:2px solid #0b5cd5;outline-offset:1px}
.none{font-style:italic;color:#555}
.guide{background:#000;display:inline-block;padding:8px}
@media print{
#find{display:none}
section.area{content-visibility:visible}
body{max-width:none;padding:0;font-size:10pt}
th button::after{content:none!important}
a{color:inherit;text-decoration:none}
tr{break-inside:avoid}
.guide{print-color-adjust:exact;-webkit-print-color-adjust:exact}
}
)css";

// The search, the address that follows it and the sorting. The search
// reads each entry's name and description from the page once, as the page
// finishes loading, and then only shows and hides rows: a large CD's page
// holds tens of thousands of them.
const char* const kScript = R"js(
(function () {
  'use strict';
  var field = document.getElementById('q');
  var status = document.getElementById('found');
  var contents = document.getElementById('areas');
  var guide = document.getElementById('guide');
  var sections = [].slice.call(document.querySelectorAll('section.area'));
  var rows = null, area = null, text = '', starts = null, made = null;
  function grouped(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }
  // Every entry's name and description as one text in lower case, each
  // entry's part ended by a NUL, which nobody types; starts[i] is where
  // entry i's part begins. Lowering one text is many times quicker than
  // lowering tens of thousands.
  function gather() {
    var parts = [], at = 0;
    rows = []; area = []; starts = [];
    sections.forEach(function (section, s) {
      var body = section.querySelector('tbody');
      if (!body) return;
      for (var r = body.firstElementChild; r; r = r.nextElementSibling) {
        var part = r.firstElementChild.textContent + '\n' +
                   r.lastElementChild.textContent;
        rows.push(r); area.push(s); starts.push(at); parts.push(part);
        at += part.length + 1;
      }
    });
    starts.push(at);
    var whole = parts.join('\u0000') + '\u0000';
    text = whole.toLowerCase();
    if (text.length !== whole.length) {
      // A letter whose lower case is longer: each part lowered alone.
      var lowered = parts.map(function (p) { return p.toLowerCase(); });
      text = lowered.join('\u0000') + '\u0000';
      starts = [];
      at = 0;
      lowered.forEach(function (p) { starts.push(at); at += p.length + 1; });
      starts.push(at);
    }
  }
  // Which entries hold the text: one pass over the whole, going on at the
  // next entry once one is found.
  function matching(wanted) {
    var found = new Uint8Array(rows.length);
    if (wanted === '') return found.fill(1);
    var at = 0, row = 0;
    while ((at = text.indexOf(wanted, at)) >= 0) {
      while (starts[row + 1] <= at) row++;
      found[row] = 1;
      at = starts[++row];
    }
    return found;
  }
  function search(typed) {
    var wanted = typed.trim().toLowerCase();
    if (wanted === made) return;
    made = wanted;
    if (!rows) gather();
    var found = matching(wanted);
    var count = 0, inArea = sections.map(function () { return 0; });
    for (var i = 0; i < rows.length; i++) {
      var shown = found[i] === 1;
      if (shown) { count++; inArea[area[i]]++; }
      if (rows[i].hidden === shown) rows[i].hidden = !shown;
    }
    sections.forEach(function (section, s) {
      var hide = wanted !== '' && inArea[s] === 0;
      if (section.hidden !== hide) section.hidden = hide;
    });
    contents.hidden = wanted !== '';
    if (guide) guide.hidden = wanted !== '';
    status.textContent = wanted === '' ? '' :
        count === 0 ? 'No file found' :
        grouped(count) + (count === 1 ? ' file found' : ' files found');
  }
  function follow(typed) {
    var wanted = typed === '' ? '' : '#q=' + encodeURIComponent(typed);
    if (location.hash === wanted) return;
    try {
      history.replaceState(null, '',
          wanted || location.pathname + location.search);
    } catch (e) {
      location.replace(wanted || '#');
    }
  }
  function fromAddress() {
    var hash = location.hash;
    if (hash.slice(0, 3) !== '#q=') return;
    var typed = hash.slice(3).replace(/\+/g, ' ');
    try { typed = decodeURIComponent(typed); } catch (e) {}
    field.value = typed;
    search(typed);
  }
  field.addEventListener('input', function () {
    search(field.value);
    follow(field.value);
  });
  field.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && field.value !== '') {
      field.value = '';
      search('');
      follow('');
    }
  });
  document.addEventListener('keydown', function (e) {
    var typing = /^(INPUT|TEXTAREA|SELECT)$/.test(e.target.tagName);
    if (e.key === '/' && !typing && !e.ctrlKey && !e.metaKey && !e.altKey) {
      e.preventDefault();
      field.focus();
      field.select();
    }
  });
  window.addEventListener('hashchange', fromAddress);
  function key(cell, column) {
    var t = cell.textContent;
    if (column === 1) return parseInt(t.replace(/\D/g, ''), 10) || 0;
    return column === 0 ? t.toUpperCase() : t;
  }
  function sortBy(button) {
    var th = button.parentNode, column = th.cellIndex;
    var body = th.closest('table').tBodies[0];
    var up = th.getAttribute('aria-sort') !== 'ascending';
    [].forEach.call(th.parentNode.cells, function (c) {
      if (c.hasAttribute('aria-sort')) c.setAttribute('aria-sort', 'none');
    });
    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    if (!body) return;
    var list = [].map.call(body.rows, function (r) {
      return { row: r, key: key(r.cells[column], column) };
    });
    list.sort(function (a, b) {
      var c = a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
      return up ? c : -c;
    });
    var pieces = document.createDocumentFragment();
    list.forEach(function (item) { pieces.appendChild(item.row); });
    body.appendChild(pieces);
  }
  document.addEventListener('click', function (e) {
    var button = e.target.closest ? e.target.closest('th button') : null;
    if (button) sortBy(button);
  });
  fromAddress();
  setTimeout(function () { if (!rows) gather(); }, 0);
})();
)js";

}  // namespace

void appendWebText(std::string_view cp437, std::string& out) {
  size_t run = 0;  // the start of the bytes not yet appended
  size_t at = 0;
  auto flush = [&](size_t end) {
    if (end > run) {
      appendCp437AsUtf8(cp437.data() + run, end - run, &out);
    }
  };
  while (at < cp437.size()) {
    const char c = cp437[at];
    if (!kSpecial[static_cast<unsigned char>(c)]) {
      ++at;
      continue;
    }
    flush(at);
    size_t skip = 1;
    switch (c) {
      case '@':
        // @X and two hexadecimal digits: a PCBoard colour code.
        if (at + 3 < cp437.size() && (cp437[at + 1] | 0x20) == 'x' &&
            isHexDigit(cp437[at + 2]) && isHexDigit(cp437[at + 3])) {
          skip = 4;
        } else {
          out += '@';
        }
        break;
      case '&':
      case '<':
      case '>':
      case '"':
        out += htmlReference(c);
        break;
      case '\t':
        out += ' ';
        break;
      case '\x1B':
        skip = escapeLength(cp437, at);
        break;
      default:
        break;  // a control byte that acts: nothing to draw
    }
    at += skip;
    run = at;
  }
  flush(at);
}

CatalogueAreaSummary summaryOf(const CatalogueArea& area) {
  CatalogueAreaSummary summary;
  summary.record = area.record;
  summary.description = area.description;
  summary.listed = area.listed;
  summary.files = area.entries.size();
  for (const CatalogueEntry& entry : area.entries) {
    summary.bytes += entry.size;
  }
  return summary;
}

std::string catalogueStart(std::string_view title,
                           const std::vector<CatalogueAreaSummary>& areas,
                           bool hasGuide) {
  uint64_t files = 0;
  uint64_t bytes = 0;
  for (const CatalogueAreaSummary& area : areas) {
    files += area.files;
    bytes += area.bytes;
  }
  const std::string shownTitle = titleText(title);
  // The policy holds the page to itself: no style, script, font, picture
  // or frame from anywhere else, whoever edits it later.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
      "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
      "img-src data:\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n<title>" +
      shownTitle + "</title>\n<style>" + kStyle;
  if (hasGuide) {
    out += htmlScreenStyle(".guide");
  }
  out += "</style></head><body>\n<header><h1>" + shownTitle + "</h1>\n<p>" +
         grouped(areas.size()) + (areas.size() == 1 ? " area, " : " areas, ") +
         grouped(files) + (files == 1 ? " file, " : " files, ") +
         grouped(bytes) + (bytes == 1 ? " byte" : " bytes") +
         "</p></header>\n"
         "<div id=\"find\" role=\"search\"><label for=\"q\">Search names and "
         "descriptions</label><input id=\"q\" type=\"search\" "
         "autocomplete=\"off\" spellcheck=\"false\" "
         "aria-describedby=\"found\"><span id=\"found\" role=\"status\" "
         "aria-live=\"polite\"></span></div>\n"
         "<nav id=\"areas\" aria-labelledby=\"areas-heading\"><h2 "
         "id=\"areas-heading\">Areas</h2>\n"
         "<table class=\"toc\"><thead><tr><th scope=\"col\">No.</th><th "
         "scope=\"col\">Area</th><th scope=\"col\">Files</th><th "
         "scope=\"col\">Bytes</th></tr></thead><tbody>\n";
  for (const CatalogueAreaSummary& area : areas) {
    const std::string number = std::to_string(area.record);
    out += "<tr><td>" + number + "</td><td><a href=\"#a" + number + "\">" +
           webText(area.description) + "</a>" +
           (area.listed ? "" : " <span class=\"none\">(unreadable)</span>") +
           "</td><td>" + grouped(area.files) + "</td><td>" +
           grouped(area.bytes) + "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  if (hasGuide) {
    out +=
        "<p><a href=\"#guide\">The Quick Reference Guide</a>, as callers "
        "see it</p>\n";
  }
  out += "</nav>\n<main>\n";
  makeAscii(out);
  return out;
}

std::string catalogueArea(const CatalogueArea& area) {
  const std::string number = std::to_string(area.record);
  std::string out = "<section class=\"area\" id=\"a" + number +
                    "\" aria-labelledby=\"h" + number +
                    "\" style=\"contain-intrinsic-size:auto " +
                    std::to_string(estimatedHeight(area)) + "px\"><h2 id=\"h" +
                    number + "\">" + number + " &#xB7; ";
  appendWebText(area.description, out);
  out += "</h2>\n";
  if (!area.listed) {
    out += "<p class=\"none\">Its listing could not be read.</p></section>\n";
    makeAscii(out);
    return out;
  }
  if (area.entries.empty()) {
    out += "<p class=\"none\">No files are listed.</p></section>\n";
    makeAscii(out);
    return out;
  }
  out +=
      "<table class=\"entries\"><thead><tr>"
      "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\">Name"
      "</button></th>"
      "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\">Size"
      "</button></th>"
      "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\">Date"
      "</button></th>"
      "<th scope=\"col\">Description</th></tr></thead><tbody>\n";
  for (const CatalogueEntry& entry : area.entries) {
    out += "<tr><td>";
    appendWebText(entry.name, out);
    out += "</td><td>" + grouped(entry.size) + "</td><td>" + entry.date +
           "</td><td>";
    for (size_t i = 0; i < entry.description.size(); ++i) {
      if (i > 0) {
        out += '\n';
      }
      appendWebText(entry.description[i], out);
    }
    // The closing tags keep the line end after the row out of the cell,
    // whose blanks and line ends are the description's.
    out += "</td></tr>\n";
  }
  out += "</tbody></table></section>\n";
  makeAscii(out);
  return out;
}

std::string catalogueEnd(const Display* guide) {
  std::string out = "</main>\n";
  if (guide != nullptr) {
    out +=
        "<section id=\"guide\" aria-labelledby=\"guide-heading\"><h2 "
        "id=\"guide-heading\">Quick Reference Guide</h2>\n<div "
        "class=\"guide\">\n";
    for (const DisplayPage& page : guide->pages) {
      out += htmlRows(page, true, true);
    }
    out += "</div></section>\n";
  }
  makeAscii(out);
  out += "<script>";
  out += kScript;
  out += "</script>\n</body></html>\n";
  return out;
}

std::string cataloguePage(const Catalogue& catalogue) {
  std::vector<CatalogueAreaSummary> summaries;
  for (const CatalogueArea& area : catalogue.areas) {
    summaries.push_back(summaryOf(area));
  }
  std::string out =
      catalogueStart(catalogue.title, summaries, catalogue.guide != nullptr);
  for (const CatalogueArea& area : catalogue.areas) {
    out += catalogueArea(area);
  }
  return out + catalogueEnd(catalogue.guide);
}
