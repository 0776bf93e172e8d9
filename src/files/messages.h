#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/file_failure.h"

// name as it goes to stream in a message or a line: on a terminal with its controls, line feeds
// and bidirectional controls visible, as item texts are, since a file name is text from outside
// too and could otherwise forge a line or steer the terminal; elsewhere as it stands.
std::string shownName(std::FILE* stream, const char* name);

// Every message below names its file as shownName shows it.

// "name: system message" for the current errno.
void reportError(std::FILE* err, const char* name);
// "name: system message" for the error number error.
void reportSystemError(std::FILE* err, const char* name, int error);
void reportNotRegular(std::FILE* err, const char* name);
void reportNoHeader(std::FILE* err, const char* name);
void reportOutOfMemory(std::FILE* err);    // the cleaning's words
void reportRunOutOfMemory(std::FILE* err); // every other mode's
void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum);
void warnBodyChecksum(std::FILE* err, const char* name, std::uint16_t bodySum);
void warnWriteError(std::FILE* err, const char* name);
// The message for a failure of the files layer on the file name, replaced in folder: "name:
// reason", the folder's name for a failed sync of the folder, or the message of its own for the
// other steps.
void reportFileFailure(std::FILE* err, const char* name, const std::string& folder,
                       const FileFailure& failure);
