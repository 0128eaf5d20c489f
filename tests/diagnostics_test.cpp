// Diagnostic messages: the source position laid out in fixed widths, then the
// text, whole whatever its length.
#include "catalog/diagnostics.hpp"

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace ddtest {
namespace {

TEST(Diagnostics, PositionsAreRightAlignedAndTextsKeptWhole) {
  const std::string longText(400, 'x');
  struct Case {
    dd::catalog::SourcePosition at;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {{"f", 7, 3}, "reference evaluates to Nothing", "f:   7,  3: reference evaluates to Nothing"},
      {{"f", 1234, 123}, "t", "f:1234,123: t"},
      {{"f", 12345, 1234}, "t", "f:12345,1234: t"},
      {{"f", -1, 0}, "", "f:  -1,  0: "},
      // Longer than a message usually is: composed in full all the same.
      {{"11/93/0203/Condaro_QMR5Z7", 2012, 45}, longText, "11/93/0203/Condaro_QMR5Z7:2012, 45: " + longText},
  };
  Loaded l;
  for (const auto& c : cases) {
    dd::catalog::Report(l.Request(), c.at, c.text);
    EXPECT_EQ(l.host.Diagnostics().back(), c.message);
  }
}

}  // namespace
}  // namespace ddtest
