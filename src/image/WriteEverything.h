#pragma once
// "Записать / Настройки модуля": the one path from page values to the twenty
// jobs, for the window and korvan alike, so that the same project file reaches
// a module byte for byte the same from both.
//
// Page values that come from widgets have passed through what the widgets
// show: an address grid row shows a complete address zero-padded and an empty
// one as nothing; the NTP and programming-server edits have an entry mask. Page
// values decoded straight from a file have not. AsWidgetsShowThem() applies
// the same rules to any page values, and the widgets show exactly its results,
// so both front ends send the same bytes.

#include <optional>
#include <string>

#include "image/Image.h"
#include "image/PageValues.h"
#include "image/PageWrites.h"

// The page values as the pages' widgets show (and so give back) them.
PageValues AsWidgetsShowThem(PageValues pages);

// The widgets' normalisation, the refusal checks (WriteEverythingRefusal),
// the module encoder into `target.config` and the twenty jobs. Returns the
// refusal's box text, with nothing stored or queued, or nothing.
std::optional<std::u16string> QueueWriteEverything(const PageValues& pages, const Image& received, WriteTarget target);

// The image write-all would send: `config` with the normalised pages encoded
// for the module.
Image WriteEverythingImage(const PageValues& pages, const Image& received, Image config);
