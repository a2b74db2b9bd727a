/*
 * Each observer call writes one flushed line to the error stream.
 */
#include "main/cli/refresh_progress.h"

#include "areas/prefectures.h"

namespace kazerune {

void RefreshProgress::PrefectureStarting(int areaId) {
  // Area ids count from 1, so the name is at areaId - 1; at throws for an id outside the list.
  err_ << areaId << "/" << kPrefectureCount << " " << PrefectureNames().at(areaId - 1) << "\n" << std::flush;
}

void RefreshProgress::InsertFailed(const std::string& statement) { err_ << "NG: " << statement << "\n" << std::flush; }

}  // namespace kazerune
