#pragma once

// Marks what libpfh exports. The library is built with every other symbol hidden, so that its
// internals are no part of its interface.
#define PFH_API __attribute__((visibility("default")))
