#pragma once

#include <optional>
#include <vector>

#include "pfh/editor.h"
#include "pfh/header.h"

// The values a directory entry says of its file on the server, which an edit of the entry or an
// entry made again from its JSON keeps: its File-size and Body-offset, the last of each as the
// readers take them.
struct StoredSizes {
  std::optional<std::vector<unsigned char>> fileSize;
  std::optional<std::vector<unsigned char>> bodyOffset;

  explicit StoredSizes(const pfh::HeaderView& header);
  const std::optional<std::vector<unsigned char>>& of(std::uint16_t number) const;
};

// The header the editor makes, with File-size and Body-offset as stored (left out where the
// entry had none) in place of the ones it computes, and its checksum taken again. Body-checksum
// is the editor's, as read or as set.
pfh::BuiltHeader withStoredSizes(const pfh::HeaderEditor& editor, const StoredSizes& stored);
