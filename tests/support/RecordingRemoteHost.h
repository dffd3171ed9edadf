/*
 * Stands in for the remote-access host in tests. Every status text, warning box and finished
 * remote read is kept in public fields that the test reads after the action. The time, the date
 * picker and the zone offset are answered from fields the test sets beforehand.
 */
#pragma once
// A RemoteHost that records what remote access shows, for assertions.

#include <array>
#include <string>
#include <vector>

#include "remote/RemoteHost.h"

class RecordingRemoteHost : public RemoteHost {
public:
    struct Box {
        std::u16string text;
        std::u16string caption;
    };

    // Panels outside 0 to 2 are dropped without a trace, and panelText gives an empty text for
    // them.
    void setStatusText(int panel, std::u16string_view text) override {
        if (panel < 0 || panel > 2) return;
        status[std::size_t(panel)] = std::u16string(text);
        statusHistory[std::size_t(panel)].emplace_back(text);
    }
    std::u16string panelText(int panel) const override {
        return panel >= 0 && panel <= 2 ? status[std::size_t(panel)] : std::u16string();
    }
    void showWarning(std::u16string_view text, std::u16string_view caption) override {
        boxes.push_back({std::u16string(text), std::u16string(caption)});
    }
    // Each call is counted in pickerSets and returns the fixed `now`, so a test knows the time the
    // code will use.
    LocalDateTime setDatePickerToNow() override {
        ++pickerSets;
        return now;
    }
    int zoneOffsetHours() const override { return zone; }
    void remoteReadEnded(const LinkOutcome& outcome) override {
        readOutcomes.push_back(outcome);
        if (outcome.done()) ++completions;
    }

    std::array<std::u16string, 3> status{u"", u"", u"110313"};
    std::array<std::vector<std::u16string>, 3> statusHistory;
    std::vector<Box> boxes;
    LocalDateTime now{2024, 5, 6, 7, 8, 9};
    int zone = 0;
    int pickerSets = 0;
    int completions = 0;
    std::vector<LinkOutcome> readOutcomes;
};
