#pragma once
// What the module link needs from the main window: status panels, message
// boxes, the remote connection, and the hand-over of a completed read. The
// window implements it; tests record it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "image/WriteJobs.h"

class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Status panel 0, 1 or 2 of StatusBar1.
    virtual void setStatusText(int panel, std::u16string_view text) = 0;
    // The three port boxes: no owner window, caption "Vevudor1", OK only, no icon.
    virtual void showPortError(std::u16string_view text) = 0;
    // A box owned by the main window with the exclamation icon and OK.
    virtual void showWarning(std::u16string_view text, std::u16string_view caption) = 0;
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
    // Sends a 129-byte frame on the server's first connection. False when there
    // is no connection to send on.
    virtual bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) = 0;
};
