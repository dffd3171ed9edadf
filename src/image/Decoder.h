#pragma once
// DecodeImage: ReceivedImage -> the values of every page, in the decoder's
// fixed order, then ConfigImage := ReceivedImage.

#include <string>
#include <vector>

#include "image/Image.h"
#include "image/PageValues.h"

enum class DecodeVariant { SerialRead, FileLoad, RemoteRead };

struct DecodeContext {
    const std::vector<std::u16string>* zoneTypeList = nullptr;   // lines of "name\tcode\ttype"
    const std::vector<std::u16string>* eventTextList = nullptr;  // lines of "code\tdescription"
    int zoneOffsetHours = 0;                                     // from ComboBox18
};

// Values that a step does not set keep what `pages` held before, as the
// widgets of the original keep their text.
void DecodeImage(DecodeVariant variant, const Image& received, Image& config, PageValues& pages,
                 const DecodeContext& context);
