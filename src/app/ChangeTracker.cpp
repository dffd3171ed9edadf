/*
 * Keeps a snapshot of the pages as last read, loaded, saved or acknowledged, and on each check
 * compares the current pages with it byte by byte. Differing bits become the set of tab sheets
 * that hold them. markKept and acknowledge update the snapshot. scheduleCheck restarts a
 * single-shot timer whose timeout runs checkNow. stateChanged fires only when the result differs
 * from the last one.
 */
#include "app/ChangeTracker.h"

#include <QTimer>

#include "catalogue/FieldCatalogue.h"

namespace {
// Long enough that typing a number is one check, short enough that the mark
// appears while the installer still looks at the field.
constexpr int kPauseMs = 300;
}  // namespace

ChangeTracker::ChangeTracker(std::function<Image()> pages, const std::vector<mem::Field>& ignored, QObject* parent)
    : QObject(parent), pages_(std::move(pages)), timer_(new QTimer(this)) {
    // Field ends are exclusive, and addresses at or past kImageSize are skipped, so ignored_ is
    // never indexed out of range.
    for (const mem::Field& f : ignored)
        for (std::size_t a = f.address; a < f.end() && a < kImageSize; ++a) ignored_[a] = true;
    timer_->setSingleShot(true);
    timer_->setInterval(kPauseMs);
    connect(timer_, &QTimer::timeout, this, &ChangeTracker::checkNow);
}

void ChangeTracker::markKept() {
    timer_->stop();
    kept_ = pages_();
    lastChecked_ = kept_;
    recount_ = false;
    // Emits only if a change was shown before, so keeping an already clean state stays silent.
    const bool was = changed_ || !changedTabs_.isEmpty();
    changed_ = false;
    changedTabs_.clear();
    if (was) emit stateChanged();
}

void ChangeTracker::acknowledge(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size() && address + i < kImageSize; ++i) kept_[address + i] = bytes[i];
    // The pages may still equal lastChecked_, so this flag stops checkNow from returning early
    // before it recounts against the new kept_.
    recount_ = true;
}

void ChangeTracker::scheduleCheck() { timer_->start(); }

void ChangeTracker::mapTabs() {
    // Where each setting lives does not depend on its value: one catalogue
    // of any image gives the map.
    tabsAt_.assign(kImageSize, {});
    for (const CatalogueEntry& e : BuildCatalogue(kept_, CatalogueOptions{})) {
        if (e.tab.empty() || e.hidden) continue;
        const QString tab = QString::fromStdString(e.tab);
        for (const FieldBytes& b : e.bytes)
            for (std::size_t a = b.field.address; a < std::size_t(b.field.address) + b.field.size && a < kImageSize;
                 ++a)
                tabsAt_[a].push_back({tab, b.mask});
    }
}

void ChangeTracker::checkNow() {
    timer_->stop();
    const Image now = pages_();
    if (now == lastChecked_ && !recount_) return;
    lastChecked_ = now;
    recount_ = false;
    // The tab map is built once, on the first check that gets past the early return.
    if (tabsAt_.empty()) mapTabs();
    bool changed = false;
    QSet<QString> tabs;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // Each set bit is a changed bit. A tab counts only if its mask covers one of them, so
        // fields that share a byte are told apart.
        const std::uint8_t differs = now[a] ^ kept_[a];
        if (!differs || ignored_[a]) continue;
        changed = true;
        for (const TabBits& t : tabsAt_[a])
            if (t.mask & differs) tabs.insert(t.tab);
    }
    if (changed == changed_ && tabs == changedTabs_) return;
    changed_ = changed;
    changedTabs_ = tabs;
    emit stateChanged();
}
