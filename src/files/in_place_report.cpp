/*
 * Words the failure of an in-place replacement. A refusal carries no errno to explain it, so it
 * gets the message about a changed file, while other steps are reported with their FileFailure.
 */
#include "files/in_place_report.h"

#include "files/messages.h"

void reportChangedMeanwhile(std::FILE* err, const char* name, const char* doing) {
  std::fprintf(err, "%s: changed while it was being %s\n", shownName(err, name).c_str(), doing);
}

int reportInPlaceFailure(std::FILE* err, const char* name, const InPlaceReplacement& replacement,
                         const FileFailure& failure, const char* doing) {
  if (failure.step == FileFailure::Step::Refused) {
    reportChangedMeanwhile(err, name, doing);
  } else {
    reportFileFailure(err, name, replacement.folderName(), failure);
  }
  return inPlaceFailureStatus(failure);
}
