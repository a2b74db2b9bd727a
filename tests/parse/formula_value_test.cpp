/*
 * Checks IsFormulaValue against a table of cell values, each paired with whether a spreadsheet
 * would calculate it.
 */
#include "parse/formula_value.h"

#include <gtest/gtest.h>

#include <string>

namespace kazerune {
namespace {

struct FormulaCase {
  const char* value;
  bool formula;
};

// Lets gtest name a failing case by its quoted value.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << "\"" << c.value << "\""; }

class FormulaValueTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaValueTest, TellsWhatASpreadsheetWouldCalculate) {
  EXPECT_EQ(IsFormulaValue(GetParam().value), GetParam().formula);
}

// A sign before a plain number, as in -5, +1.5 or -1,000, marks data, but +81-3-1234, -2+3 and -A1
// are formulas; a lone or repeated - is data while a lone + or = is a formula; the full-width ＝
// and a value led by a blank are data.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaValueTest,
                         ::testing::Values(FormulaCase{"=SUM(A1)", true}, FormulaCase{"+81-3-1234", true},
                                           FormulaCase{"@x", true}, FormulaCase{"=", true}, FormulaCase{"-", false},
                                           FormulaCase{"---", false}, FormulaCase{"-5", false},
                                           FormulaCase{"+1.5", false}, FormulaCase{"-1,000", false},
                                           FormulaCase{"1-2", false}, FormulaCase{"03-1234-5678", false},
                                           FormulaCase{"", false}, FormulaCase{"-2+3", true}, FormulaCase{"-A1", true},
                                           FormulaCase{"+", true}, FormulaCase{"＝全角", false},
                                           FormulaCase{" =SUM(A1)", false}));

}  // namespace
}  // namespace kazerune
