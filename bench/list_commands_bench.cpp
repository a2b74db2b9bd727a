// The list commands of kazerune-cli over a list of national size: a full
// list of 200,000 facilities (33 columns, about 1 KB a row, Shift-JIS) and a
// later list of the same size in which some facilities closed, some opened
// and some changed, and a new-information list of 20,000 rows.
//
// Prints, for --merge (the full list with the new-information list), --xlsx
// (the full list, and the same without its page URLs) and --changes (the two
// full lists), the wall time, the CPU time and the peak resident memory of
// the kazerune-cli process alone (wait4), and
// whether the goals are met: peak memory under 64 MB; --xlsx and --changes
// within 10 s; every page URL of the full list a link in its workbook.
//
//   kazerune_bench_lists [kazerune-cli] [rows]
//
// The program defaults to the one built beside this benchmark and the rows
// to 200,000; another program (an older build) gives its figures beside.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/child_process.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/test_files.h"

namespace {

using namespace kazerune;
using namespace kazerune::bench;
using kazerune::testing::TempDir;

constexpr int kDefaultRows = 200000;
constexpr double kMemoryGoalMb = 64.0;
constexpr double kTimeGoalSeconds = 10.0;

// The values of facility `n` as a run writes them; `version` changes a few
// columns of some facilities.
FacilityFields Facility(int n, int version) {
  const std::string id = std::to_string(1310100000 + n);
  FacilityFields f;
  f[kNameField] = "社会福祉法人さくら会 さくらの里作業所 第" + std::to_string(n) + "事業所";
  f[kNameKanaField] = "しゃかいふくしほうじんさくらかい さくらのさとさぎょうしょ";
  f[kServiceTypeField] = n % 3 == 0 ? "生活介護" : (n % 3 == 1 ? "就労継続支援Ｂ型" : "共同生活援助");
  f[kFeatureField] = "パンとお菓子の製造販売、公園の清掃、軽作業を行っています。定員２０名。送迎あり。";
  f[kPostalCodeField] = "〒101-0021";
  f[kAddressField] = "〒101-0021 東京都千代田区外神田" + std::to_string(n % 9 + 1) + "丁目" + std::to_string(n % 50) +
                     "-" + std::to_string(version > 0 && n % 40 == 0 ? 2 : 1) + " さくらビル2階";
  f[kClosedDaysField] = "土曜日 日曜日 祝日 年末年始(12/29～1/3)";
  f[kTelephoneField] = "03-3251-" + std::to_string(1000 + n % 9000);
  f[kFaxField] = "03-3251-" + std::to_string(2000 + n % 7000);
  f[kServiceAreaField] = "千代田区 中央区 港区 新宿区 文京区 台東区";
  f[kHomepageField] = "https://sakura.example.jp/office/" + id + "/";
  f[kMunicipalityField] = (n % 47 == 0 ? "北海道札幌市" : "東京都千代田区");
  f[kOfficeNumberField] = id;
  f[kMainOrBranchField] = "主たる事業所";
  f[kMailAddressField] = "info" + std::to_string(n) + "@sakura.example.jp";
  f[kManagerNameField] = "桜井 花子";
  f[kManagerTitleField] = "施設長";
  f[kStartDateField] = "2006/10/01";
  f[kDesignationDateField] = "2010/04/01";
  f[kRenewalDateField] = version > 0 && n % 20 == 0 ? "2026/04/01" : "2022/04/01";
  f[kTransportField] = "JR「秋葉原駅」電気街口から徒歩5分、東京メトロ日比谷線「秋葉原駅」から徒歩7分";
  f[kCorporationTypeField] = "社会福祉法人";
  f[kCorporationKanaField] = "しゃかいふくしほうじん さくらかい";
  f[kCorporationNameField] = "社会福祉法人さくら会";
  f[kCorporateNumberField] = "6010005001234";
  f[kCorporateAddressField] = "〒101-0021東京都千代田区外神田1丁目2-3";
  f[kCorporateTelephoneField] = "03-3251-4120";
  f[kCorporateFaxField] = "03-3251-4121";
  f[kCorporateHomepageField] = "https://sakura.example.jp/";
  f[kRepresentativeNameField] = "桜井 一郎";
  f[kRepresentativeTitleField] = "理事長";
  f[kFoundationDateField] = "1998/04/01";
  f[kPageUrlField] = "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=" + id + "&SERVICE_CD=46";
  for (std::string& value : f) value = ToShiftJis(value);
  return f;
}

// Writes a list of the facilities `first` to `last` (less `skipEvery`'s
// multiples), as a run writes it.
void WriteList(const std::filesystem::path& path, int columns, int first, int last, int version, int skipEvery,
               bool urls = true) {
  std::ofstream out(path, std::ios::binary);
  out << ToShiftJis(CsvHeader(columns == kCsvColumnsNewInfo)) << "\r\n";
  for (int n = first; n < last; ++n) {
    if (skipEvery > 0 && n % skipEvery == 0) continue;
    FacilityFields f = Facility(n, version);
    if (columns == kCsvColumnsNewInfo) f[kNewInfoDateField] = "2026/12/01";
    if (!urls) f[kPageUrlField].clear();
    out << FacilityRowText(f, columns) << "\r\n";
  }
}

bool Report(const char* what, const ChildUsage& usage, bool timed) {
  const bool memoryMet = usage.peakRssMb < kMemoryGoalMb;
  const bool timeMet = !timed || usage.wallSeconds <= kTimeGoalSeconds;
  std::printf("%-16s exit %d  %6.2f s (CPU %6.2f s)  peak %7.1f MB  memory goal %s%s\n", what, usage.exitCode,
              usage.wallSeconds, usage.cpuSeconds, usage.peakRssMb, memoryMet ? "met" : "MISSED",
              timed ? (timeMet ? "  time goal met" : "  time goal MISSED") : "");
  return usage.exitCode == 0 && memoryMet && timeMet;
}

// Whether the summary of --xlsx of the full list counts every page URL a link.
bool ReportLinks(const std::string& summary, int rows) {
  const bool met = summary.find("  リンク: " + std::to_string(rows) + "  出力: ") != std::string::npos;
  std::printf("every page URL a link: %s\n", met ? "yes" : "NO");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  ChildLauncher launcher;  // forked while this process is small
  const std::string cli = argc > 1 ? argv[1] : KAZERUNE_CLI;
  const int rows = argc > 2 ? std::stoi(argv[2]) : kDefaultRows;
  TempDir dir;
  const auto full = dir / "full.csv", later = dir / "later.csv", news = dir / "news.csv", bare = dir / "bare.csv";
  WriteList(full, kCsvColumns, 0, rows, 0, 0);
  // A later list: every 100th facility closed, 1% opened, every 20th changed.
  WriteList(later, kCsvColumns, 0, rows + rows / 100, 1, 100);
  WriteList(news, kCsvColumnsNewInfo, rows - rows / 20, rows + rows / 20, 1, 0);
  // The full list without its page URLs: beside the full list's workbook,
  // what its links cost in time and memory (as hyperlinks of the sheet,
  // libxlsxwriter held some 2 KB of each until the workbook closed).
  WriteList(bare, kCsvColumns, 0, rows, 0, 0, false);
  std::printf("%s, %d rows: full list %.1f MB, later list %.1f MB, new-information list %.1f MB\n", cli.c_str(), rows,
              std::filesystem::file_size(full) / 1048576.0, std::filesystem::file_size(later) / 1048576.0,
              std::filesystem::file_size(news) / 1048576.0);
  bool met = true;
  met &= Report("--merge",
                launcher.Run({cli, "--merge", full.string(), news.string(), "--out", (dir / "m.csv").string()},
                             dir / "merge.txt"),
                false);
  met &=
      Report("--xlsx",
             launcher.Run({cli, "--xlsx", full.string(), "--out", (dir / "l.xlsx").string()}, dir / "xlsx.txt"), true);
  Report("--xlsx, no URLs",
         launcher.Run({cli, "--xlsx", bare.string(), "--out", (dir / "b.xlsx").string()}, dir / "bare.txt"), true);
  met &= Report("--changes",
                launcher.Run({cli, "--changes", full.string(), later.string(), "--out", (dir / "c.csv").string()},
                             dir / "changes.txt"),
                true);
  std::string xlsxSummary;
  for (const char* name : {"merge.txt", "xlsx.txt", "bare.txt", "changes.txt"}) {
    std::ifstream in(dir / name);
    std::string line;
    while (std::getline(in, line)) {
      std::printf("  %s: %s\n", name, line.c_str());
      if (name == std::string_view("xlsx.txt")) xlsxSummary += line;
    }
  }
  met &= ReportLinks(xlsxSummary, rows);
  std::printf("%s\n", met ? "every goal met" : "a goal MISSED");
  return met ? 0 : 1;
}
