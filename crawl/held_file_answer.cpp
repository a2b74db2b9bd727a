/*
 * Builds the run's answer to a CSV file held open: the host decides under its lock whether to try
 * again, and only while the run goes on.
 */
#include "crawl/held_file_answer.h"

#include "crawl/run_context.h"
#include "crawl/run_plan.h"

namespace kazerune {

HeldFileHandling HeldFileAnswer(RunContext& run) {
  return {.tryAgain =
              [&run](const NamedFileFailure& failure) {
                bool again = false;
                run.host.Synchronize([&] { again = run.host.TryAgainWhenHeldOpen(failure, run.stop.Poll()); });
                return again && RunGoesOn(run);
              },
          .putInPlace = run.putAsideInPlace};
}

}  // namespace kazerune
