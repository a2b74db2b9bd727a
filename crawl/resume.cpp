/*
 * Connects a run with the journal beside its CSV file. It turns inputs into a journal selection
 * and back, loads, dates and removes the journal, and checks that the CSV file still begins with
 * the bytes whose length and SHA-256 the journal records. Before that check, a file left beside
 * the CSV file by an interrupted patch is put in place when its size and digest match the journal.
 */
#include "crawl/resume.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "areas/prefectures.h"
#include "crawl/services.h"
#include "crawl/sha256_digest.h"
#include "net/clock.h"
#include "net/file_replacement.h"
#include "net/text_file.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

std::vector<std::string> TickedAreas(const RunInputs& inputs) {
  std::vector<std::string> ticked;
  for (const AreaItem& item : inputs.areas) {
    if (item.checked) ticked.push_back(item.text);
  }
  return ticked;
}

std::vector<std::string> TickedServiceCodes(const RunInputs& inputs) {
  std::vector<std::string> codes;
  // New-information journals record no services, so SameSelection compares an empty list with an
  // empty list.
  if (inputs.newInfo) return codes;
  for (std::size_t index = 0; index < inputs.servicesChecked.size() && index < ServiceCodes.size(); ++index) {
    if (inputs.servicesChecked[index]) codes.emplace_back(ServiceCodes[index].code);
  }
  return codes;
}

std::optional<std::vector<bool>> CheckedServices(const std::vector<std::string>& codes) {
  std::vector<bool> checked(kServiceCount, false);
  for (const std::string& code : codes) {
    const auto found = std::find_if(ServiceCodes.begin(), ServiceCodes.end(),
                                    [&code](const Service& service) { return service.code == code; });
    // One unknown code rejects the whole list rather than dropping that service.
    if (found == ServiceCodes.end()) return std::nullopt;
    checked[found - ServiceCodes.begin()] = true;
  }
  return checked;
}

bool IsPrefectureNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "12" passes, while "12a", "", "0", "+1" and anything above
  // kPrefectureCount fail.
  return error == std::errc() && end == text.data() + text.size() && number >= 1 && number <= kPrefectureCount;
}

// New-information units are prefectures by their number.
bool UnitsFitTheMode(const ResumeJournal& journal) {
  if (!journal.newInfo) return true;
  return std::all_of(journal.units.begin(), journal.units.end(),
                     [](const RunUnit& unit) { return IsPrefectureNumber(unit.code); });
}

// A patch of the holes stopped between its journal and its rename (a kill,
// or the CSV file held open by another program) left the file that the
// journal describes beside the CSV file: it takes its place, or the reason
// why it cannot is thrown.
void FinishInterruptedPatch(const ResumeJournal& journal, const std::filesystem::path& csvFile,
                            const PutInPlace& putInPlace) {
  const std::filesystem::path aside = AsidePath(csvFile);
  std::error_code error;
  // A missing aside file or one of another size leaves nothing to finish, so the CSV file is left
  // as it is.
  if (std::filesystem::file_size(aside, error) != journal.length || error) return;
  Sha256Digest digest;
  if (!digest.AddFileUpTo(aside, journal.length) || digest.Hex() != journal.sha256) return;
  ReplaceByAside(csvFile, {.tryAgain = {}, .putInPlace = putInPlace});
}

}  // namespace

bool ResumeJournalExists(const std::filesystem::path& csvFile) {
  std::error_code ignored;
  // Errors are swallowed and read as no journal.
  return std::filesystem::exists(ResumeJournalPath(csvFile), ignored);
}

std::optional<ResumeJournal> LoadResumeJournal(const std::filesystem::path& csvFile) {
  const std::optional<std::string> text = ReadFileText(ResumeJournalPath(csvFile));
  if (!text) return std::nullopt;
  return ReadResumeJournal(*text);
}

void RemoveResumeJournal(const std::filesystem::path& csvFile) {
  std::error_code ignored;
  std::filesystem::remove(ResumeJournalPath(csvFile), ignored);
}

std::int64_t JournalTime(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::optional<std::chrono::system_clock::time_point> JournalStart(const ResumeJournal& journal,
                                                                  const std::filesystem::path& csvFile,
                                                                  const Clock& clock) {
  // A recorded start is read as seconds since the epoch, the inverse of JournalTime.
  if (journal.started) return std::chrono::system_clock::time_point(std::chrono::seconds(*journal.started));
  std::error_code error;
  const auto written = std::filesystem::last_write_time(ResumeJournalPath(csvFile), error);
  if (error) return std::nullopt;
  // The write time is on the filesystem clock, so the age is taken on that clock and subtracted
  // from the given clock's wall time; a journal written 90 s ago gives WallNow() minus 90 s.
  const auto sinceWritten = std::filesystem::file_time_type::clock::now() - written;
  return clock.WallNow() - std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceWritten);
}

std::chrono::system_clock::duration JournalAge(const ResumeJournal& journal, const std::filesystem::path& csvFile,
                                               const Clock& clock) {
  const auto start = JournalStart(journal, csvFile, clock);
  // An unknown start gives the maximum duration, so any age limit compared against it fails.
  return start ? clock.WallNow() - *start : std::chrono::system_clock::duration::max();
}

ResumeJournal JournalOfSelection(const RunInputs& inputs) {
  ResumeJournal journal;
  journal.newInfo = inputs.newInfo;
  journal.areaMode = inputs.areaMode;
  journal.areas = TickedAreas(inputs);
  journal.services = TickedServiceCodes(inputs);
  return journal;
}

bool SameSelection(const ResumeJournal& journal, const RunInputs& inputs) {
  const ResumeJournal selection = JournalOfSelection(inputs);
  // Areas and services compare as ordered lists of ticked items, so a renamed area text counts as
  // a different selection.
  return journal.newInfo == selection.newInfo && journal.areaMode == selection.areaMode &&
         journal.areas == selection.areas && journal.services == selection.services;
}

std::optional<RunInputs> ResumeInputs(const ResumeJournal& journal, const std::filesystem::path& csvFile) {
  std::optional<std::vector<bool>> services = CheckedServices(journal.services);
  // areaMode is accepted from 0 through kPrefectureCount inclusive.
  if (!services || journal.areaMode < 0 || journal.areaMode > kPrefectureCount || !UnitsFitTheMode(journal)) {
    return std::nullopt;
  }
  RunInputs inputs;
  inputs.outputPath = csvFile;
  inputs.newInfo = journal.newInfo;
  inputs.servicesChecked = std::move(*services);
  inputs.areaMode = journal.areaMode;
  for (const std::string& area : journal.areas) inputs.areas.push_back({area, true});
  inputs.resumeFrom = journal;
  return inputs;
}

std::string CsvChangeSince(const ResumeJournal& journal, const std::filesystem::path& csvFile, Sha256Digest& digest,
                           const PutInPlace& putInPlace) {
  // Runs first, so that a patched file matching the journal becomes the CSV file before its bytes
  // are checked.
  FinishInterruptedPatch(journal, csvFile, putInPlace);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(csvFile, error);
  // The first failing check gives the reason; the digest is fed only when the file is at least the
  // journal's length.
  const std::string reason = error                   ? "出力ファイルが見つかりません"
                             : size < journal.length ? "出力ファイルが中断した時より短くなっています"
                             : !digest.AddFileUpTo(csvFile, journal.length) ? "出力ファイルを読めません"
                             : digest.Hex() != journal.sha256 ? "出力ファイルの中身が中断した時と違います"
                                                              : "";
  // An empty reason means the run can continue, and the digest then holds the file's first
  // journal.length bytes.
  if (reason.empty()) return reason;
  return reason + ": " + Utf8Path(csvFile) + "\n続きからは再開できません (ファイルはそのままです)。";
}

std::string CsvChangeSince(const ResumeJournal& journal, const std::filesystem::path& csvFile) {
  Sha256Digest digest;
  return CsvChangeSince(journal, csvFile, digest);
}

}  // namespace kazerune
