#pragma once

#include "files/input_file.h"
#include "listing/listing_step.h"

// Whether the directory listing of file is done faster in parts on several threads: a regular
// file of many blocks, lines that printer lays out apart, and processors to spare. Returns the
// number of threads to take, or 1.
unsigned threadsForListing(const InputFile& file, const ListingPrinter& printer);

// The directory listing of file from its start, as listRemainingHeaders gives it byte for byte,
// its blocks walked on threads threads at once, their lines laid out there by the run's printer's
// layouts. Returns the exit status.
int listInParts(pfh::ByteSource& file, const char* name, Listing& run, unsigned threads);
