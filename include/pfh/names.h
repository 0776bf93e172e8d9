#pragma once

#include "pfh/catalogue.h"
#include "pfh/cleaning.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// @file
/// The names of the library's codes, for messages, logs and bindings: fixed English words that
/// a later 1.x keeps. A value outside the enumeration, which a newer library may hand out, is
/// named "unknown".

/// "text", "byte", "word", "time", "long", "raw", "seu" or "compression".
PFH_API const char* valueTypeName(ValueType type);
/// "header", "end of file", "stray bytes", "cut short" or "read error".
PFH_API const char* stepKindName(StepKind kind);
/// "none", "stray bytes", "failed check" or "cut short".
PFH_API const char* directoryFaultName(DirectoryFault fault);

} // namespace pfh
