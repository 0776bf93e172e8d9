#pragma once

#include "files/input_file.h"
#include "listing/text_listing.h"

// Whether the directory listing of file is done faster in parts on several threads: a regular
// file of many blocks, lines gathered rather than shown on a terminal, and processors to spare.
// Returns the number of threads to take, or 1.
unsigned threadsForListing(const InputFile& file, const TextListing& listing);

// The directory listing of file from its start, as listRemainingHeaders gives it byte for
// byte, its blocks walked on threads threads at once: run is the listing, printed by listing.
// Returns the exit status.
int listInParts(pfh::ByteSource& file, const char* name, Listing& run, TextListing& listing,
                unsigned threads);
