#pragma once
// What the remote access side needs from the main window: the status panels,
// a warning box, the date picker and the zone of the greeting, and the
// hand-over of a completed remote read. The window implements it; tests record
// it.

#include <string>
#include <string_view>

#include "image/DeviceTime.h"

class RemoteHost {
public:
    virtual ~RemoteHost() = default;
    // Status panel 0, 1 or 2 of StatusBar1, and what it shows now (the waiting
    // text of panel 2 blinks by looking at it).
    virtual void setStatusText(int panel, std::u16string_view text) = 0;
    virtual std::u16string statusText(int panel) const = 0;
    // A box owned by the main window with the exclamation icon and OK.
    virtual void showWarning(std::u16string_view text, std::u16string_view caption) = 0;
    // A module has connected: DateTimePicker1 is set to the current local date
    // and time, and that value is returned for the greeting.
    virtual LocalDateTime setDatePickerToNow() = 0;
    // The zone offset chosen in ComboBox18, in hours (0 with no selection).
    virtual int zoneOffsetHours() const = 0;
    // The last block of a remote read has arrived: enable the write commands,
    // decode ReceivedImage (remote variant) into every page, the status panel
    // and the event log, and copy it into ConfigImage.
    virtual void remoteReadCompleted() = 0;
};
