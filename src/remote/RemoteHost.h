#pragma once
// What the remote access side needs from the main window: besides the status
// panels and the warning box (StatusHost), the date picker and the zone of the
// greeting, and the hand-over of a completed remote read. The window
// implements it; tests record it.

#include <string>

#include "image/DeviceTime.h"
#include "link/StatusHost.h"

class RemoteHost : public virtual StatusHost {
public:
    // What status panel 0, 1 or 2 shows now (the waiting text of panel 2
    // blinks by looking at it).
    virtual std::u16string panelText(int panel) const = 0;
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
