#pragma once

/// @file
/// The marks of what libpfh exports.

/// Marks what libpfh exports. The library is built with every other symbol hidden, so that its
/// internals are no part of its interface.
#define PFH_API __attribute__((visibility("default")))
/// Marks a class nested in an exported one that is the library's own: its members stay hidden.
#define PFH_LOCAL __attribute__((visibility("hidden")))
