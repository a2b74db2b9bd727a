#pragma once

#include <atomic>

namespace kazerune {

// Values of FRowWritten.
inline constexpr int kNoRowWritten = 0;
inline constexpr int kRowWritten = 1;
// The run stopped because the site no longer answered.
inline constexpr int kSiteUnreachable = 9;
// The run stopped because the site's pages arrived but could no longer be
// read (their markup changed): see crawl/page_understanding.h.
inline constexpr int kSitePagesUnreadable = 10;

// The window fields that the worker writes directly: FRunning and
// FRowWritten. Each has one writer at a time; the window reads them when the
// user cancels and in the end-of-run report.
struct RunFlags {
  std::atomic<bool> FRunning{false};
  std::atomic<int> FRowWritten{kNoRowWritten};
  // Rows written by the current run, for progress displays.
  std::atomic<int> rowCount{0};
};

}  // namespace kazerune
