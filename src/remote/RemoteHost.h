#pragma once
// What the remote access side needs from its owner, the module session:
// besides the status panels and the warning box (StatusHost), the date picker
// and the zone of the greeting, and how a remote read ended. The session
// implements it; tests record it.

#include <string>

#include "image/DeviceTime.h"
#include "link/LinkOutcome.h"
#include "link/StatusHost.h"
#include "remote/RemoteSockets.h"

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
    // A remote read has ended: Done once its last block has arrived (the
    // window then enables the write commands, decodes ReceivedImage, remote
    // variant, into every page, the status panel and the event log, and copies
    // it into ConfigImage), or refused by the first-block checks.
    virtual void remoteReadEnded(const LinkOutcome& outcome) = 0;
    // The module's connection changed, or it reported another object number.
    virtual void remoteModuleChanged() {}
    // "Ожидание" could not listen (the box has been shown).
    virtual void listenFailed(const ListenResult& result) { (void)result; }
};
