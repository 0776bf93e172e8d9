#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "files/byte_sink.h"
#include "pfh/builder.h"
#include "pfh/built_header.h"
#include "pfh/editor.h"
#include "pfh/reader.h"

// The header to write in front of a body that is streamed after it: whether the body may grow
// to a length, and the header itself once the body's length and sum are known. A header builder
// and a header editor each give one.
struct HeaderForBody {
  std::function<bool(std::uint64_t bodyLength)> fits;
  std::function<pfh::BuiltHeader(std::uint64_t bodyLength, std::uint16_t bodySum)> build;
};

// The header a builder or an editor makes, which must outlive what this gives.
HeaderForBody headerForBody(const pfh::HeaderBuilder& builder);
HeaderForBody headerForBody(const pfh::HeaderEditor& editor);

// The names a headed copy's messages give.
struct CopyNames {
  const char* input;       // the body's source: its read failures, and a body too large
  const char* output;      // the file written: its write failures, and a header too long
  bool warnOnWriteFailure; // a failed write is followed by the "write error" warning
};

// Refuses, before anything is written, a header that cannot be written at all, or a body of a
// known size that would outgrow File-size. Returns STATUS_OK, or STATUS_TOO_LARGE after
// "output: the header would be longer than 65535 bytes" or "input: too large for a Pacsat File
// Header".
int refuseUnwritableHeader(const HeaderForBody& header, std::optional<std::uint64_t> bodySize,
                           const CopyNames& names, std::FILE* err);

// "output: reason" for the errno of a failed write, and the "write error" warning when names ask
// for it; returns STATUS_WRITE_FAILED.
int reportCopyWriteFailure(std::FILE* err, const CopyNames& names);

// Writes the header for an empty body, then the body's bytes as they come, then the header
// again over the first with File-size and the sums filled in: the body is streamed, never held.
// The header does not depend on the body's length, so the second fits over the first. Returns
// STATUS_OK, or after its message STATUS_TOO_LARGE (as refuseUnwritableHeader, also for a body
// that grows too large as it is read), STATUS_READ_FAILED ("input: reason") or
// STATUS_WRITE_FAILED ("output: reason"). The output is not closed.
int copyUnderHeader(const HeaderForBody& header, pfh::Reader& body, ByteSink& output,
                    const CopyNames& names, std::FILE* err);
