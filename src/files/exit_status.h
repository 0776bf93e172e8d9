#pragma once

// Exit statuses of the tool; main returns the mode's status as it is.
inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_USAGE = 1;
inline constexpr int STATUS_CANNOT_OPEN_INPUT = 2;
inline constexpr int STATUS_READ_FAILED =
    2; // an input failed part-way, as one that cannot be opened
inline constexpr int STATUS_BAD_HEADER = 3;
inline constexpr int STATUS_CANNOT_OPEN_OUTPUT = 4;
inline constexpr int STATUS_OUT_OF_MEMORY = 5;
inline constexpr int STATUS_WRITE_FAILED = 6;
inline constexpr int STATUS_TOO_LARGE = 7;
inline constexpr int STATUS_CHANGED_MEANWHILE = 8;
inline constexpr int STATUS_MOST_FAILURES = 255; // -t counts failed files up to this
