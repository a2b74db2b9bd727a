#pragma once

namespace kazerune {

class RunJournal;
struct RunContext;

// At the end of a run whose units are all finished: every hole of the
// journal is fetched again once (after policy::kPauseBeforeRefetch when the run
// searched units of its own, so that the site may recover). A facility whose
// two pages now arrive gets its row in place of the row written without them;
// a unit whose search now arrives, with every facility whole, gets its rows
// at its place. The pages fetched again count in the run's page
// understanding as the run's own do: a facility whose pages cannot be read
// stays a hole, a unit whose search stopped early is not taken, and a series
// of unreadable pages gives the run up (RunOutcome::PagesUnreadable). The CSV file (closed) is rewritten aside and
// renamed, the holes left are renumbered for the rows put in, and the journal is written. The run's hole report tells
// what was filled and what is left. A stop request or a site given up ends the fetching; what was fetched until then is
// kept.
void RefetchHoles(RunContext& run, RunJournal& journal);

}  // namespace kazerune
