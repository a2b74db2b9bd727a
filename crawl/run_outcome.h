#pragma once

namespace kazerune {

// How a run ended. The worker decides it once its thread is done; the window
// turns it into its end-of-run message and kazerune-cli into its exit code.
enum class RunOutcome {
  RowsWritten,      // the run went through and wrote at least one row
  Incomplete,       // the run went through, but facilities are missing from its list (holes)
  NoFacility,       // the run went through and found no facility
  Cancelled,        // the user stopped it
  Failed,           // an error (a full disk, a changed CSV file, ...) ended it
  SiteUnreachable,  // the site stopped answering
  PagesUnreadable,  // the site's pages arrived but could no longer be read
};

}  // namespace kazerune
