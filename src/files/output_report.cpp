/*
 * Turns an output's failure into its messages and exit status.
 */
#include "files/output_report.h"

#include "files/exit_status.h"
#include "files/in_place_report.h"
#include "files/messages.h"

int reportOutputChanged(std::FILE* err, const char* name) {
  reportChangedMeanwhile(err, name, "written");
  return STATUS_CHANGED_MEANWHILE;
}

int reportOutputFailure(std::FILE* err, const char* name, const std::string& folder,
                        const FileFailure& failure) {
  // Tested first, since reportFileFailure prints nothing for this step and the write-error warning
  // would blame the disk.
  if (failure.step == FileFailure::Step::Refused) {
    return reportOutputChanged(err, name);
  }
  reportFileFailure(err, name, folder, failure);
  warnWriteError(err, name);
  return STATUS_WRITE_FAILED;
}
