/*
 * Gathers the answers into a header, checks that it can be written for this input, and only then
 * starts the copy, so that failed answers or a refused size leave the output without a single byte
 * from here.
 */
#include "creation/create_file.h"

#include "creation/header_writer.h"
#include "files/exit_status.h"
#include "files/headed_copy.h"
#include "files/messages.h"

int createPacsatFile(const CreationFiles& files, std::uint32_t createTime, Console console) {
  AnswerSource& answers = files.answers;
  pfh::HeaderBuilder header = makeHeader(answers, files.inputName, createTime, console.out);
  if (answers.failed()) {
    reportSystemError(console.err, "standard input", answers.error());
    return STATUS_READ_FAILED;
  }
  HeaderForBody made = headerForBody(header);
  CopyNames names{files.inputName, files.outputName, true};
  if (int status = refuseUnwritableHeader(made, files.input.knownSize(), names, console.err);
      status != STATUS_OK) {
    return status;
  }
  return copyUnderHeader(made, files.input, files.output, names, console.err);
}
