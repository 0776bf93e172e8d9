#pragma once

/// @file
/// libpfh: reading, checking and making PACSAT File Headers, and the rules that keep a directory
/// file of them in order. This header includes all the others.

#include "pfh/builder.h"
#include "pfh/built_header.h"
#include "pfh/bytes.h"
#include "pfh/catalogue.h"
#include "pfh/checksum.h"
#include "pfh/cleaning.h"
#include "pfh/editor.h"
#include "pfh/file_check.h"
#include "pfh/header.h"
#include "pfh/items.h"
#include "pfh/names.h"
#include "pfh/reader.h"
#include "pfh/utc_time.h"
#include "pfh/value_format.h"
#include "pfh/values.h"
#include "pfh/version.h"
