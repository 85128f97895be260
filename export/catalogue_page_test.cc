#include "export/catalogue_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

namespace {

TEST(WebText, DropsCodesAndEscapesHtml) {
  const struct {
    const char* cp437;
    const char* expected;
  } cases[] = {
      {"@X1FBright@X07 text", "Bright text"},     // colour codes
      {"@x4eLower case too", "Lower case too"},   // either case of X
      {"\x1B[1;33mANSI\x1B[0m off", "ANSI off"},  // escape sequences
      {"a <b> & \"c\"", "a &lt;b&gt; &amp; &quot;c&quot;"},
      {"user@host @XZZ @X1", "user@host @XZZ @X1"},  // no code: kept
      {"\xC9\xCD\xBB \xB0\xDB",
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 "
       "\xE2\x96\x91\xE2\x96\x88"},          // box, blocks
      {"tab\there\r\x07\x08", "tab here"},   // controls that act
      {"\x10 arrow", "\xE2\x96\xBA arrow"},  // glyphs of the others
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp437);
    std::string out;
    appendWebText(c.cp437, out);
    EXPECT_EQ(c.expected, out);
  }
}

CatalogueEntry entry(const char* name, uint32_t size, const char* date,
                     std::vector<std::string> description) {
  CatalogueEntry e;
  e.name = name;
  e.size = size;
  e.date = date;
  e.description = std::move(description);
  return e;
}

Catalogue sample() {
  Catalogue catalogue;
  catalogue.title = "QUORIN <02>";
  CatalogueArea utilities;
  utilities.record = 1;
  utilities.description = "Utilities @X0Eand Tools";
  utilities.entries = {
      entry("ARCMGR13.ZIP", 48213, "1993-03-12",
            {"Archive manager", "with a viewer \xB3 and extractor"}),
      entry("DIRSORT.ZIP", 9102, "", {"Sorts directories"})};
  CatalogueArea empty;
  empty.record = 2;
  empty.description = "Nothing here";
  CatalogueArea lost;
  lost.record = 3;
  lost.description = "Unreadable";
  lost.listed = false;
  catalogue.areas = {utilities, empty, lost};
  return catalogue;
}

TEST(CataloguePage, HoldsEveryAreaAndEntryWithItsCounts) {
  const std::string page = cataloguePage(sample());
  for (const char* shown : {
           "<title>QUORIN &lt;02&gt;</title>",
           "3 areas, 2 files, 57,315 bytes",
           // the table of contents: number, link, files, bytes
           "<tr><td>1</td><td><a href=\"#a1\">Utilities and Tools</a></td>"
           "<td>2</td><td>57,315</td></tr>",
           "<td>0</td><td>0</td>",
           "Unreadable</a> <span class=\"none\">(unreadable)</span>",
           // an entry's lines as lines, its size grouped, no date as none
           "<tr><td>ARCMGR13.ZIP</td><td>48,213</td><td>1993-03-12</td>"
           "<td>Archive manager\nwith a viewer &#x2502; and extractor"
           "</td></tr>",
           "<td>9,102</td><td></td><td>Sorts directories</td>",
           "No files are listed.",
           "Its listing could not be read.",
       }) {
    EXPECT_NE(std::string::npos, page.find(shown)) << shown;
  }
  // The page asks for nothing: no address but its own anchors and the
  // empty icon, and a policy that refuses any other.
  const std::regex reference("(href|src)=\"([^\"]*)\"");
  for (std::sregex_iterator it(page.begin(), page.end(), reference), end;
       it != end; ++it) {
    const std::string target = (*it)[2];
    EXPECT_TRUE(target[0] == '#' || target == "data:,") << target;
  }
  EXPECT_EQ(std::string::npos, page.find("url("));
  EXPECT_EQ(std::string::npos, page.find("@import"));
  EXPECT_NE(std::string::npos, page.find("default-src 'none'"));
  EXPECT_EQ(std::string::npos, page.find("id=\"guide\""));
}

TEST(CataloguePage, TakesATitleAsUtf8WhereItIsElseAsCodePage437) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {
      {"Sammlung \xC3\xA4 & Co", "Sammlung &#xE4; &amp; Co"},  // UTF-8
      {"CD \x84\x94", "CD &#xE4;&#xF6;"},  // code page 437's \x84 \x94
      // A longer form of '<', a surrogate, a character past U+10FFFF: no
      // UTF-8, so code page 437.
      {"\xE0\x80\xBC", "&#x3B1;&#xC7;&#x255D;"},
      {"\xED\xA0\x80", "&#x3C6;&#xE1;&#xC7;"},
      {"\xF4\x90\x80\x80", "&#x2320;&#xC9;&#xC7;&#xC7;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Catalogue catalogue;
    catalogue.title = c.title;
    const std::string page = cataloguePage(catalogue);
    EXPECT_NE(std::string::npos,
              page.find(std::string("<h1>") + c.shown + "</h1>"));
  }
}

TEST(CataloguePage, DrawsTheGuideInItsOwnSection) {
  const Display guide =
      playDisplayFile("@X1E\xC9\xCD\xBB Guide\r\n", sampleMacroValues());
  Catalogue catalogue = sample();
  catalogue.guide = &guide;
  const std::string page = cataloguePage(catalogue);
  const size_t section = page.find("<section id=\"guide\"");
  ASSERT_NE(std::string::npos, section);
  EXPECT_NE(std::string::npos, page.find("href=\"#guide\""));
  EXPECT_NE(std::string::npos, page.find(" Guide</span>", section));
  // The frame's corner as a reference: the page is ASCII, and a console
  // that turns code page 437 into UTF-8 leaves it as it is.
  EXPECT_NE(std::string::npos, page.find("&#x2554;", section));
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  }));
  // The screens' style reaches the guide alone, not the page around it.
  EXPECT_NE(std::string::npos, page.find(".guide .r{"));
  EXPECT_EQ(std::string::npos, page.find("\n.r{"));
  EXPECT_EQ(std::string::npos, page.find("body{margin:0;background:#000}"));
}

}  // namespace
