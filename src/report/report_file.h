#pragma once

// The report mode's layer: the full report of one file's header and its body, shown or copied.

// The report mode: every item of one file's header, both checksums checked, and the body shown
// on the console or copied to outputName (null: shown). Returns the exit status.
int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip);
