// libFuzzer target: the reader of the resume journal. Any bytes may come in
// (the journal is a file a person can edit); the reader must not crash, and a
// text it takes for a journal must give the same journal again once written
// out and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "parse/resume_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<kazerune::ResumeJournal> journal = kazerune::ReadResumeJournal(text);
  if (!journal) return 0;
  if (journal->done > journal->units.size() || journal->sha256.size() != 64) std::abort();
  const std::optional<kazerune::ResumeJournal> again =
      kazerune::ReadResumeJournal(kazerune::ResumeJournalText(*journal));
  if (!again || *again != *journal) std::abort();
  return 0;
}
