#pragma once

// The creation mode's layer: the prompts, the new header and the copied body.

// The creation mode: writes outputName as a new header, asked for on the console, followed by
// the bytes of inputName. Returns the exit status.
int addHeader(const char* inputName, const char* outputName);
