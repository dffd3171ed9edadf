#pragma once
// What the module link needs from its owner, the module session: besides the
// status panels and the warning box (StatusHost), the port boxes, the remote
// connection, and how each read, write and maintenance command ended. The
// session implements it; tests record it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "image/WriteJobs.h"
#include "link/LinkOutcome.h"
#include "link/StatusHost.h"

class LinkHost : public virtual StatusHost {
public:
    // The three port boxes: no owner window, caption "Vevudor1", OK only, no icon.
    virtual void showPortError(std::u16string_view text) = 0;
    // A serial read has ended: Done once its last block is in (the window then
    // enables the write commands and decodes ReceivedImage, serial variant),
    // or how it failed (a port error, a wrong password, ...).
    virtual void readEnded(const LinkOutcome& outcome) = 0;
    // A serial read starts: the Contact ID event list is emptied.
    virtual void serialReadStarted() = 0;
    // A write has ended: Done with the last job acknowledged (" Запись данных
    // завершена"), or failed, stopped or interrupted; `outcome.jobs` are every
    // job it queued, with what each carried and whether it was acknowledged.
    virtual void writeEnded(const LinkOutcome& outcome) { (void)outcome; }
    // The module answered a password change (Done or Refused), or its texts
    // could not be sent (InputError).
    virtual void passwordChangeEnded(const LinkOutcome& outcome) { (void)outcome; }
    // The module answered a factory reset.
    virtual void factoryResetEnded(const LinkOutcome& outcome) { (void)outcome; }
    // Whether the remote access server is active (listening, with or without a
    // connection); while it is, commands use the remote connection.
    virtual bool serverActive() const = 0;
    // Sends a 129-byte frame on the module's remote connection (see
    // RemoteAccess). False when there is none or the frame could not go out.
    virtual bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) = 0;
};
