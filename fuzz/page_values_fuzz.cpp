// PageValues of a page in every variant, asked for at every line in page
// order, against CollectValue of each label on its own.

#include "fuzz/fuzz_checks.h"

using namespace kazerune;
using namespace kazerune::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PageLines lines = PageLines::OfText(std::string(InputText(data, size)));
  for (const ValueVariant variant : {ValueVariant::Box, ValueVariant::FacilityLabel, ValueVariant::CorporateAddress,
                                     ValueVariant::ServiceLabel, ValueVariant::MailAddress}) {
    PageValues values(lines, variant);
    for (std::size_t label = 0; label < lines.size(); ++label) {
      Require(values.ValueOf(label) == CollectValue(lines, label, variant),
              "PageValues gives each label the value gathered for it alone");
      Require(values.ValueEnd() > label, "a value ends below its label");
    }
  }
  return 0;
}
