#pragma once

// Shared by the display tests: guides made by the installer's own guide
// builder, for a template list of any length.

#include <memory>
#include <string>

#include "lists/guide.h"
#include "lists/list_fixture.h"
#include "lists/progress_log.h"

/// A scratch drive C: on which guides can be built.
class GuideTest : public ListTest {
 protected:
  /// The bytes of the guide DIR. for a template list of `count` records.
  std::string guideFor(unsigned count) {
    writeFile("GUIDE/DIR.LST", templateList(count));
    std::unique_ptr<Stream> guide = openStream("C:\\GUIDE\\DIR.", "wt");
    EXPECT_NE(nullptr, guide);
    if (!guide) {
      return "";
    }
    ProgressLog pages;
    EXPECT_EQ(GuideEnd::done, buildGuide(*guide, "C:\\GUIDE\\", pages).end);
    EXPECT_EQ(0, guide->close());
    return readFile("GUIDE/DIR");
  }
};
