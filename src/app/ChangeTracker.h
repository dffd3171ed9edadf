#pragma once
// What the pages hold that is neither written to the module nor saved to a
// project: the image write-all would send from the pages now, against the
// image they held at the last read, load or save, with the bytes the module
// has acknowledged since taken as kept. A value typed and typed back is no
// change, since only the bytes are compared.
//
// The window asks for a check after every key and mouse release (the check
// runs once the user pauses, on a single-shot timer) and after a read, load,
// save or write; tests call checkNow().

#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"

class QTimer;

class ChangeTracker : public QObject {
    Q_OBJECT
public:
    // `pages`: the image write-all would send from the pages now. `ignored`:
    // bytes that are no setting of the installer's (the module's clock, which
    // a connecting module sets on the page, and what a running module changes).
    ChangeTracker(std::function<Image()> pages, const std::vector<mem::Field>& ignored, QObject* parent = nullptr);

    // The pages as they stand are what the site holds now (a read, a load, a save).
    void markKept();
    // Bytes the module acknowledged: they are kept as written.
    void acknowledge(std::uint16_t address, const std::vector<std::uint8_t>& bytes);

    bool changed() const { return changed_; }
    // The tab sheets (objectNames) whose fields differ from what is kept.
    const QSet<QString>& changedTabs() const { return changedTabs_; }

    // A check once the user pauses; several requests make one check.
    void scheduleCheck();
    void checkNow();

signals:
    // changed() or changedTabs() has changed.
    void stateChanged();

private:
    void mapTabs();

    std::function<Image()> pages_;
    QTimer* timer_ = nullptr;
    Image kept_{};
    Image lastChecked_{};
    bool changed_ = false;
    // What is kept has changed since the last check.
    bool recount_ = false;
    QSet<QString> changedTabs_;
    // For each address, the tab sheets whose fields have bits there, with those bits.
    struct TabBits {
        QString tab;
        std::uint8_t mask = 0;
    };
    std::vector<std::vector<TabBits>> tabsAt_;
    std::array<bool, kImageSize> ignored_{};
};
