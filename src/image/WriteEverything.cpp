/*
 * Turns page values into the module's write-all bytes. Both entry points first normalise the pages
 * as the widgets show them, so checks and encoding see the same text. QueueWriteEverything also
 * refuses before anything is encoded or queued.
 */
#include "image/WriteEverything.h"

#include "image/DottedAddress.h"
#include "image/Encoder.h"
#include "image/WriteChecks.h"

PageValues AsWidgetsShowThem(PageValues pages) {
    ObjectPageValues& object = pages.object;
    object.ipAddress1 = ShownDottedAddress(object.ipAddress1);
    object.ipAddress2 = ShownDottedAddress(object.ipAddress2);
    DateTimePageValues& dateTime = pages.dateTime;
    dateTime.ntpServer = AddressEditText(PaddedDottedAddress(dateTime.ntpServer));
    dateTime.progServer = AddressEditText(PaddedDottedAddress(dateTime.progServer));
    return pages;
}

std::optional<std::u16string> QueueWriteEverything(const PageValues& pages, const Image& received, WriteTarget target) {
    const PageValues shown = AsWidgetsShowThem(pages);
    // The check runs on the normalised values, so a refusal speaks of exactly the text that would
    // have been encoded.
    if (auto refusal = WriteEverythingRefusal(shown)) return refusal;
    EncodeAllForModule(shown, received, target.config);
    QueueWriteEverything(target);
    return std::nullopt;
}

// `config` is taken by value and returned encoded; nothing is checked or queued.
Image WriteEverythingImage(const PageValues& pages, const Image& received, Image config) {
    EncodeAllForModule(AsWidgetsShowThem(pages), received, config);
    return config;
}
