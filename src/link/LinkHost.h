#pragma once
// What the module link needs from the main window: besides the status panels
// and the warning box (StatusHost), the port boxes, the remote connection, and
// the hand-over of a completed read. The window implements it; tests record it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "image/WriteJobs.h"
#include "link/StatusHost.h"

class LinkHost : public virtual StatusHost {
public:
    // The three port boxes: no owner window, caption "Vevudor1", OK only, no icon.
    virtual void showPortError(std::u16string_view text) = 0;
    // A serial read has completed: enable the write commands and decode
    // ReceivedImage (serial variant).
    virtual void serialReadCompleted() = 0;
    // A serial read starts: the Contact ID event list is emptied.
    virtual void serialReadStarted() = 0;
    // The last job of a write has been acknowledged (" Запись данных
    // завершена"); `jobs` are the jobs that write sent, in order.
    virtual void writeCompleted(const std::vector<WriteJob>& jobs) { (void)jobs; }
    // Whether the remote access server is active (listening, with or without a
    // connection); while it is, commands use the remote connection.
    virtual bool serverActive() const = 0;
    // Sends a 129-byte frame on the module's remote connection (see
    // RemoteAccess). False when there is none or the frame could not go out.
    virtual bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) = 0;
};
