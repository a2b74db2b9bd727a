// libFuzzer target of the reader of the CSV files a run writes: any bytes are
// either refused with a line inside the input, or read into rows that, written
// back the way a run writes them, give the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/written_csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kazerune;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    WrittenCsvReader reader(bytes);
    std::string written = ToShiftJis(CsvHeader(reader.ValueCount() == kCsvColumnsNewInfo)) + "\r\n";
    FacilityFields fields;
    while (reader.Next(fields)) {
      if (reader.ValueCount() == kCsvColumns && !fields[kNewInfoDateField].empty()) std::abort();
      written += FacilityRowText(fields, reader.ValueCount()) + "\r\n";
    }
    if (written != bytes) std::abort();
  } catch (const WrittenCsvError& error) {
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    if (error.Line() < 1 || error.Line() > lines) std::abort();
  }
  return 0;
}
