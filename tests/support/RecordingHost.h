#pragma once
// A LinkHost that records what the link shows and sends, for assertions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/LinkHost.h"

class RecordingHost : public LinkHost {
public:
    struct Box {
        std::u16string text;
        std::u16string caption;  // "Vevudor1" for the port boxes
        bool operator==(const Box&) const = default;
    };

    void setStatusText(int panel, std::u16string_view text) override {
        if (panel < 0 || panel > 2) {
            badPanels.push_back(panel);
            return;
        }
        status[std::size_t(panel)] = std::u16string(text);
        statusHistory[std::size_t(panel)].emplace_back(text);
    }
    void showPortError(std::u16string_view text) override { boxes.push_back({std::u16string(text), u"Vevudor1"}); }
    void showWarning(std::u16string_view text, std::u16string_view caption) override {
        boxes.push_back({std::u16string(text), std::u16string(caption)});
    }
    void readEnded(const LinkOutcome& outcome) override {
        readOutcomes.push_back(outcome);
        if (outcome.done()) ++completions;
    }
    void serialReadStarted() override { ++readStarts; }
    void writeEnded(const LinkOutcome& outcome) override {
        writeOutcomes.push_back(outcome);
        if (outcome.done()) completedWrites.push_back(AcknowledgedJobs(outcome));
    }
    void passwordChangeEnded(const LinkOutcome& outcome) override { passwordOutcomes.push_back(outcome); }
    bool serverActive() const override { return active; }
    bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) override {
        if (!connected) return false;
        remoteFrames.push_back(frame);
        return true;
    }

    // The current text of status panel 1.
    const std::u16string& progress() const { return status[1]; }

    bool active = false;    // the server is listening
    bool connected = true;  // a module is connected (frames can be sent)
    std::array<std::u16string, 3> status;
    std::array<std::vector<std::u16string>, 3> statusHistory;
    std::vector<int> badPanels;
    std::vector<Box> boxes;
    int completions = 0;
    int readStarts = 0;
    std::vector<std::vector<WriteJob>> completedWrites;  // the jobs of each completed write
    std::vector<LinkOutcome> readOutcomes;
    std::vector<LinkOutcome> writeOutcomes;  // every write's end, completed or not
    std::vector<LinkOutcome> passwordOutcomes;
    std::vector<std::vector<std::uint8_t>> remoteFrames;
};
