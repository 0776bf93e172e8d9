# A vek built for another machine runs through CMAKE_CROSSCOMPILING_EMULATOR: ctest starts the
# test programs through it itself, and the tests start vek through it. runVek takes its words
# from a generated header; the scripts from VEK_EMULATOR, the words joined by spaces.
set(VEK_EMULATOR_WORDS "")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND VEK_EMULATOR_WORDS "\"${word}\", ")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/support/emulator_command.h CONTENT
"#pragma once
// The program and arguments that start vek, before its own path; none on the build machine.
inline constexpr const char* VEK_EMULATOR_COMMAND[] = {@VEK_EMULATOR_WORDS@nullptr};
")
target_include_directories(vektestsupport PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " VEK_EMULATOR_TEXT)
