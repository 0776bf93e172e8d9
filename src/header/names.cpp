/*
 * Turns value types, step kinds and directory faults into fixed lowercase words through one switch
 * each. The results point to string literals, so they stay valid for the whole run and must not be
 * freed.
 */
#include "pfh/names.h"

namespace pfh {

namespace {
constexpr const char* UNKNOWN = "unknown";
} // namespace

const char* valueTypeName(ValueType type) {
  switch (type) {
  case ValueType::Text:
    return "text";
  case ValueType::Byte:
    return "byte";
  case ValueType::Word:
    return "word";
  case ValueType::Time:
    return "time";
  case ValueType::Long:
    return "long";
  case ValueType::Raw:
    return "raw";
  case ValueType::Seu:
    return "seu";
  case ValueType::Compression:
    return "compression";
  }
  // Reached only by a value outside the cases above; without a default label, compilers can warn
  // of an enumerator left unnamed.
  return UNKNOWN;
}

const char* stepKindName(StepKind kind) {
  switch (kind) {
  case StepKind::Header:
    return "header";
  case StepKind::EndOfFile:
    return "end of file";
  case StepKind::StrayBytes:
    return "stray bytes";
  case StepKind::CutShort:
    return "cut short";
  case StepKind::ReadError:
    return "read error";
  }
  return UNKNOWN;
}

const char* directoryFaultName(DirectoryFault fault) {
  switch (fault) {
  case DirectoryFault::None:
    return "none";
  case DirectoryFault::StrayBytes:
    // Same text as for StepKind::StrayBytes, so the word alone does not tell the two enumerations
    // apart.
    return "stray bytes";
  case DirectoryFault::FailedCheck:
    return "failed check";
  case DirectoryFault::CutShort:
    return "cut short";
  }
  return UNKNOWN;
}

} // namespace pfh
