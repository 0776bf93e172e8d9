#pragma once

#include <span>

// Exit statuses shared by the modes.
inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_USAGE = 1;
inline constexpr int STATUS_CANNOT_OPEN_INPUT = 2;
inline constexpr int STATUS_BAD_HEADER = 3;
inline constexpr int STATUS_CANNOT_OPEN_OUTPUT = 4;
inline constexpr int STATUS_OUT_OF_MEMORY = 5;
inline constexpr int STATUS_WRITE_FAILED = 6;
inline constexpr int STATUS_TOO_LARGE = 7;

// The five modes; each returns the exit status. outputName may be null.
int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip);
int listFiles(std::span<char* const> names);
int listDirectory(const char* directoryName);
int cleanDirectory(const char* directoryName);
int addHeader(const char* inputName, const char* outputName);
