#pragma once

#include <cstdint>
#include <cstdio>

#include "creation/answer.h"
#include "pfh/builder.h"

// The values of a new header: one answer for each catalogue row that needs a person, asked for on
// prompts (none written when it is null) in row order, the Create-time and the input's name as
// User-Filename. The builder fills in the rest. Stops at the prompt whose answer could not be
// read (answers.failed()), leaving the values unfinished.
pfh::HeaderBuilder makeHeader(AnswerSource& answers, const char* inputName,
                              std::uint32_t createTime, std::FILE* prompts);
