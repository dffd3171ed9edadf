/*
 * Runs one conversation with a module on a single thread. The constructor resolves the data
 * folders, the clock page's starting zone and the serial transport, then builds the ModuleLink
 * over that transport and RemoteAccess over a RemoteServer, and connects three QTimers to
 * receivePass, engineTick and remoteTick. Every tick ends in noteProgress, which compares
 * measureProgress with the last reported state and emits progressChanged only on a real change. A
 * read picks its target through setReadTarget: ReceivedImage for the pages or scratch_ for a
 * compare or verify, and readFinished sets the target back to the pages. Writes start in
 * startWrite, each ended write adds its jobs to record_, and verify checks record_ against a
 * module image. The engines' LinkHost and RemoteHost calls are forwarded to view_, with UTF-16
 * text converted to QString.
 */
#include "session/ModuleSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

#include "FileNames.h"
#include "desktop/DesktopPaths.h"
#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/WriteChecks.h"
#include "image/WriteEverything.h"
#include "link/SerialPort.h"
#include "link/SerialTransport.h"
#include "remote/RemoteMessages.h"
#include "remote/RemoteServer.h"

namespace {

// QString::fromStdU16String takes a std::u16string, so the view is first copied into one.
QString qt(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

}  // namespace

ModuleSession::ModuleSession(const Options& options, SessionView& view, QObject* parent)
    : QObject(parent), view_(view) {
    // An empty programDirectory option falls back to the executable's folder.
    programDirectory_ =
        options.programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : options.programDirectory;
    // Makes the directory end in a slash: for example "/opt/app" becomes "/opt/app/".
    if (!programDirectory_.endsWith(QLatin1Char('/'))) programDirectory_ += QLatin1Char('/');
    userDataDirectory_ = options.userDataDirectory;
    sharedDataDirectory_ = options.sharedDataDirectory;
    // The desktop folders are used only when all three options are empty. A given program
    // directory with empty data folders keeps those folders empty.
    if (options.programDirectory.isEmpty() && userDataDirectory_.isEmpty() && sharedDataDirectory_.isEmpty()) {
        userDataDirectory_ = DesktopPaths::userDataDirectory();
        sharedDataDirectory_ = DesktopPaths::sharedDataDirectory();
    }

    // The clock page's starting zone: the computer's standard offset,
    // daylight saving not counted.
    int bias = 0;
    // An explicit bias in the options wins over the system zone.
    if (options.biasMinutes) {
        bias = *options.biasMinutes;
    } else {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // standardTimeOffset is in seconds east of UTC. Negating it and dividing by 60 gives UTC
        // minus local in minutes: UTC+3 is 10800 s, which becomes -180.
        bias = -zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
    }
    // Stored once; zoneOffsetHours falls back to this index whenever the view has no zone of its
    // own.
    startZoneIndex_ = ZoneIndexFromBias(bias);

    // A transport passed in is used as is and is not owned. Otherwise ownSerial_ owns a
    // SerialPort, and serial_ points at it.
    serial_ = options.serial;
    if (!serial_) {
        device_ = options.device;
        if (!device_.isEmpty()) {
            // A device given by path is port 1 of a folder holding only its
            // link, so it opens exactly as a COMn link of the program's folder.
            deviceDir_ = std::make_unique<QTemporaryDir>();
            // The symlink lives in the temporary folder, which is removed together with deviceDir_
            // when the session is destroyed.
            QFile::link(QFileInfo(device_).absoluteFilePath(), deviceDir_->filePath(QStringLiteral("COM1")));
            ownSerial_ = std::make_unique<SerialPort>(deviceDir_->path());
        } else {
            // COMn links are looked up in the program's folder first, then in the user's data
            // folder when one is set.
            ownSerial_ = std::make_unique<SerialPort>(programDirectory_);
            QStringList linkFolders{programDirectory_};
            if (!userDataDirectory_.isEmpty()) linkFolders << userDataDirectory_;
            ownSerial_->setLinkFolders(linkFolders);
        }
        serial_ = ownSerial_.get();
    }
    // The link works directly on the session's ReceivedImage, ConfigImage and WriteJobList, so a
    // read or write changes those public members in place. The session is passed twice, once for
    // each host role the link needs.
    link_ = std::make_unique<ModuleLink>(ReceivedImage, ConfigImage, WriteJobList, *serial_, *this, *this);
    if (options.acknowledgementPaced) {
        link_->setAcknowledgementPaced(true);
        // Only with the session's own port: arriving bytes trigger a receive pass at once, in
        // addition to the 250 ms timer.
        if (ownSerial_) ownSerial_->onBytesArrived([this] { link_->receivePass(); });
    }

    // The server has the session as its QObject parent, so Qt deletes it. RemoteAccess is built
    // after it and then made the server's receiver.
    server_ = new RemoteServer(this, options.serverPort, options.serverAddress);
    remote_ = std::make_unique<RemoteAccess>(ReceivedImage, *link_, *this, *server_, *this);
    remote_->setReportedModulesOnly(options.reportedModulesOnly);
    server_->deliverTo(*remote_);

    // The timers are children of the session. Their intervals are 250 ms for receiving, 300 ms for
    // the engine and 1000 ms for remote access.
    receiveTimer_ = new QTimer(this);
    receiveTimer_->setInterval(250);
    engineTimer_ = new QTimer(this);
    engineTimer_->setInterval(300);
    remoteTimer_ = new QTimer(this);
    remoteTimer_->setInterval(1000);
    connect(receiveTimer_, &QTimer::timeout, this, &ModuleSession::receivePass);
    connect(engineTimer_, &QTimer::timeout, this, &ModuleSession::engineTick);
    connect(remoteTimer_, &QTimer::timeout, this, &ModuleSession::remoteTick);
    // With runTimers false, the timers are created but never started.
    if (options.runTimers) startTimers();
}

ModuleSession::~ModuleSession() {
    // The timers stop first, so no tick runs during teardown. The remote engine is then destroyed
    // while the server still exists. The server itself is deleted later, as a QObject child.
    stopTimers();
    remote_.reset();
    if (server_) server_->stopListening();
}

QString ModuleSession::portDescription() const {
    // A device given by path is shown as that path. Otherwise the text looks like "COM3 (name)",
    // with the name the transport reports for that number.
    if (!device_.isEmpty()) return device_;
    const int n = link_->portNumber();
    return QStringLiteral("COM%1 (%2)").arg(n).arg(QString::fromStdString(serial_->deviceName(n)));
}

// --- timers ---

void ModuleSession::startTimers() {
    receiveTimer_->start();
    engineTimer_->start();
    remoteTimer_->start();
}

void ModuleSession::stopTimers() {
    receiveTimer_->stop();
    engineTimer_->stop();
    remoteTimer_->stop();
}

// Every tick is followed by noteProgress, so progress is re-measured at the pace of each timer.
void ModuleSession::receivePass() {
    link_->receivePass();
    noteProgress();
}

void ModuleSession::engineTick() {
    // sideFilesPending_ starts true and loadSideFiles clears it, so the side files load on the
    // first engine tick only.
    if (sideFilesPending_) loadSideFiles();
    link_->engineTick();
    noteProgress();
}

void ModuleSession::remoteTick() {
    remote_->tick();
    noteProgress();
}

// --- progress ---

QString WorkProgress::text() const {
    // The time left is rounded up to whole seconds: leftMs 6001 gives 7 s and shows as "0:07".
    QString t = QStringLiteral("%1 %").arg(percent());
    if (leftMs) {
        const qint64 seconds = (*leftMs + 999) / 1000;
        t += QStringLiteral(", осталось %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return t;
}

// A serial read takes priority, then a remote read, then a write. A remote read counts blocks as
// address divided by block size. A write's total is never below the jobs still queued, and done is
// the total minus the jobs left: writeTotal_ 20 with 5 left gives 15 of 20.
std::optional<WorkProgress> ModuleSession::measureProgress() const {
    WorkProgress p;
    if (link_->state().readActive) {
        p.done = link_->state().blockIndex;
        p.total = ModuleLink::kBlockCount;
    } else if (remote_->RemoteReadActive) {
        p.done = remote_->RemoteReadAddress / int(kRemoteBlockSize);
        p.total = int(mem::RemoteReadArea.size / kRemoteBlockSize);
    } else if (WriteJobList.count() > 0 && writeTotal_ > 0) {
        p.kind = WorkProgress::Kind::Write;
        p.total = std::max(writeTotal_, WriteJobList.count());
        p.done = p.total - WriteJobList.count();
    } else {
        return std::nullopt;
    }
    // Keeps done within 0..total, whatever the engines' counters say.
    p.done = std::clamp(p.done, 0, p.total);
    return p;
}

std::optional<WorkProgress> ModuleSession::progress() const {
    std::optional<WorkProgress> p = measureProgress();
    if (!p) return p;
    p->elapsedMs = workClock_.isValid() ? workClock_.elapsed() : 0;
    // Extrapolates linearly: 3000 ms for 5 of 20 blocks gives 3000 * 15 / 5 = 9000 ms. It stays
    // unset while done is 0, which also avoids dividing by zero.
    if (p->done > 0) p->leftMs = p->elapsedMs * (p->total - p->done) / p->done;
    return p;
}

void ModuleSession::noteProgress() {
    const std::optional<WorkProgress> now = measureProgress();
    if (!now) {
        // With no work under way, the write total is cleared, so the next write counts from its
        // own jobs. The end of the work is signalled once.
        writeTotal_ = 0;
        if (!lastProgress_) return;
        lastProgress_.reset();
        emit progressChanged();
        return;
    }
    // The work counts as new, and the clock restarts, when nothing was reported before, when the
    // kind changed, or when done went backwards (a fresh read after another one).
    const bool started = !lastProgress_ || lastProgress_->kind != now->kind || now->done < lastProgress_->done;
    if (started) workClock_.start();
    // Unchanged counts emit nothing. Only the clock restart above happens.
    if (!started && lastProgress_->done == now->done && lastProgress_->total == now->total) return;
    lastProgress_ = now;
    emit progressChanged();
}

// --- side files and the decode context ---

SideFolders ModuleSession::sideFolders() const {
    return DesktopPaths::sideFolders(programDirectory_, userDataDirectory_, sharedDataDirectory_);
}

void ModuleSession::loadSideFiles() {
    // Cleared first, so later ticks never load the files again.
    sideFilesPending_ = false;
    const SideFilesLoad load = LoadSideFiles(sideFolders(), Lists, this);
    // A port number found in the side files replaces the link's port.
    if (load.portNumber) link_->setPortNumber(*load.portNumber);
    view_.sideFilesRead(load);
}

std::optional<int> ModuleSession::reloadPortFile() { return LoadPortFile(sideFolders(), Lists, this); }

int ModuleSession::zoneOffsetHours() const {
    // The view's chosen offset wins. Otherwise the offset comes from the starting zone index.
    return view_.chosenZoneOffsetHours().value_or(ZoneOffsetFromIndex(startZoneIndex_));
}

DecodeContext ModuleSession::decodeContext() const {
    DecodeContext context;
    // The context points into Lists rather than copying them.
    context.zoneTypeList = &Lists.ZoneTypeList;
    context.eventTextList = &Lists.EventTextList;
    context.zoneOffsetHours = zoneOffsetHours();
    return context;
}

CatalogueOptions ModuleSession::catalogueOptions(DecodeVariant variant) const {
    CatalogueOptions options;
    options.variant = variant;
    options.context = decodeContext();
    return options;
}

// --- reads ---

bool ModuleSession::serverActive() const { return server_ && server_->isActive(); }

void ModuleSession::setReadTarget(ReadPurpose purpose) {
    purpose_ = purpose;
    // A null target is the pages read into ReceivedImage. Both engines get the same target, so
    // serial and remote reads land in the same place.
    Image* target = purpose == ReadPurpose::Pages ? nullptr : &scratch_;
    link_->setReadTarget(target);
    remote_->setReadTarget(target);
}

bool ModuleSession::startRead(std::optional<std::uint16_t> password, ReadPurpose purpose, const Image* seed) {
    // An unset password keeps whatever read password the link already holds.
    if (password) link_->state().ReadPassword = *password;
    // The scratch image is seeded before the read, so bytes the read never reaches equal the seed
    // (ReceivedImage by default) and show no difference.
    if (purpose != ReadPurpose::Pages) scratch_ = seed ? *seed : ReceivedImage;
    setReadTarget(purpose);
    // With the server active, the read always goes remote and the call returns true. Otherwise the
    // result is whether the serial read started.
    if (serverActive()) {
        remote_->startRemoteRead();
        noteProgress();
        return true;
    }
    const bool started = link_->startSerialRead();
    noteProgress();
    return started;
}

PageValues ModuleSession::loadImage(const Image& image) {
    PageValues pages;
    // The fresh pages get the starting zone before decoding.
    pages.dateTime.timeZoneIndex = startZoneIndex_;
    ReceivedImage = image;
    DecodeImage(DecodeVariant::FileLoad, ReceivedImage, ConfigImage, pages, decodeContext());
    return pages;
}

void ModuleSession::readEnded(const LinkOutcome& outcome) { readFinished(DecodeVariant::SerialRead, outcome); }

void ModuleSession::remoteReadEnded(const LinkOutcome& outcome) { readFinished(DecodeVariant::RemoteRead, outcome); }

void ModuleSession::readFinished(DecodeVariant variant, const LinkOutcome& outcome) {
    // purpose_ is copied first because setReadTarget overwrites it.
    const ReadPurpose purpose = purpose_;
    // The next read is for the pages again unless a command says otherwise.
    if (purpose != ReadPurpose::Pages) setReadTarget(ReadPurpose::Pages);
    // The pages now show what the module holds: what earlier writes sent is
    // no longer what a verification must look for.
    if (outcome.done() && purpose == ReadPurpose::Pages) record_.clear();
    view_.readEnded(purpose, variant, outcome);
}

void ModuleSession::serialReadStarted() {
    // A read that only compares leaves the pages as they are.
    if (purpose_ == ReadPurpose::Pages) view_.readStarted();
}

// --- writes ---

bool ModuleSession::openPortUnlessRemote() { return serverActive() || link_->OpenModulePort(); }

WriteTarget ModuleSession::writeTarget() { return WriteTarget{ConfigImage, WriteJobList, this}; }

void ModuleSession::startWrite() {
    // A page write queued while another runs joins its count.
    const int queued = WriteJobList.count();
    const bool writing = lastProgress_ && lastProgress_->kind == WorkProgress::Kind::Write;
    // The list count includes the unsent jobs of the running write. Example: 8 of 20 done, 12
    // left, and 5 jobs added gives 17 queued and writeTotal_ 25, so progress stays at 8 done.
    writeTotal_ = writing ? lastProgress_->done + queued : queued;
    link_->startWrite();
    noteProgress();
}

std::optional<std::u16string> ModuleSession::writeEverythingRefusal(const PageValues& pages) {
    return WriteEverythingRefusal(AsWidgetsShowThem(pages));
}

std::optional<std::u16string> ModuleSession::writeEverything(const PageValues& pages) {
    // On a refusal, nothing is started and the refusal text goes back to the caller.
    if (auto refusal = QueueWriteEverything(pages, ReceivedImage, writeTarget())) return refusal;
    startWrite();
    return std::nullopt;
}

std::uint16_t ModuleSession::writtenReadPassword() const {
    // Two bytes, high byte first: 0x12 then 0x34 give 0x1234.
    return std::uint16_t(ConfigImage[mem::ReadPassword.address] << 8 | ConfigImage[mem::ReadPassword.address + 1]);
}

Image ModuleSession::writeEverythingImage(const PageValues& pages) const {
    return WriteEverythingImage(pages, ReceivedImage, ConfigImage);
}

Image ModuleSession::projectImage(const PageValues& pages) const {
    // Encodes into a copy, so ConfigImage keeps what the module holds.
    Image project = ConfigImage;
    EncodeAllForFile(pages, ReceivedImage, project);
    return project;
}

void ModuleSession::cancelWrite() { link_->cancelWrite(); }

void ModuleSession::writeEnded(const LinkOutcome& outcome) {
    // The jobs are recorded before the view hears of the end.
    record_.add(outcome.jobs);
    view_.writeEnded(outcome);
}

const std::vector<mem::Field>& ModuleSession::moduleOwnFields() {
    // Built on the first call and shared by every session.
    static const std::vector<mem::Field> fields{mem::DeviceClock, mem::LastCode, mem::PartitionStates,
                                                mem::DeviceOnBusMask};
    return fields;
}

namespace {

// `ranges` split into the parts inside and outside `fields`.
void splitRanges(const std::vector<mem::Field>& ranges, const std::vector<mem::Field>& fields,
                 std::vector<mem::Field>& inside, std::vector<mem::Field>& outside) {
    // Tests one byte address against the half-open span [address, end()) of each field.
    const auto in = [&](std::size_t a) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const mem::Field& f) { return a >= f.address && a < f.end(); });
    };
    for (const mem::Field& r : ranges) {
        std::size_t a = r.address;
        // Cuts the range into runs where membership does not change. Range 100..110 with a field
        // 104..106 gives 100+4 outside, 104+2 inside and 106+4 outside.
        while (a < r.end()) {
            const bool own = in(a);
            const std::size_t start = a;
            while (a < r.end() && in(a) == own) ++a;
            (own ? inside : outside).push_back({std::uint16_t(start), std::uint16_t(a - start)});
        }
    }
}

}  // namespace

VerifyReport ModuleSession::verify(const Image& module, DecodeVariant variant) {
    VerifyReport report;
    // Splitting divides the recorded bytes into the module's own fields and the written settings.
    // A difference only counts as missing in the settings part.
    const std::vector<mem::Field> ranges = record_.ranges();
    std::vector<mem::Field> own, settings;
    splitRanges(ranges, moduleOwnFields(), own, settings);
    const CatalogueOptions options = catalogueOptions(variant);
    report.missing = DiffInRanges(record_.expected(), module, settings, options);
    report.changedByModule = DiffInRanges(record_.expected(), module, own, options);
    report.unacknowledged = record_.unacknowledgedRanges();
    report.unacknowledgedJobs = record_.unacknowledgedJobCount();
    // The pages come from the catalogue of the expected image, limited to the settings bytes.
    report.pages = PagesInRanges(BuildCatalogue(record_.expected(), options), settings);
    // Sealed only after every part of the report has been built from the record.
    record_.seal();
    return report;
}

// Uses this session's lists and zone, as catalogueOptions gives them.
CatalogueDiff ModuleSession::compare(const Image& a, const Image& b, DecodeVariant variant) const {
    return DiffImages(a, b, catalogueOptions(variant));
}

// --- maintenance ---

PasswordInput ModuleSession::changePassword(std::u16string_view current, std::u16string_view new1,
                                            std::u16string_view new2) {
    return link_->sendPasswordChange(current, new1, new2);
}

void ModuleSession::factoryReset() { link_->sendFactoryReset(); }

void ModuleSession::resetPartitionStates() { link_->queuePartitionStateReset(); }

void ModuleSession::passwordChangeEnded(const LinkOutcome& outcome) { view_.passwordChangeEnded(outcome); }

void ModuleSession::factoryResetEnded(const LinkOutcome& outcome) { view_.factoryResetEnded(outcome); }

// --- remote access ---

void ModuleSession::startListening() { remote_->startListening(); }

void ModuleSession::stopListening() { remote_->stopListening(); }

bool ModuleSession::sendRemoteFrame(const std::vector<std::uint8_t>& frame) {
    // False when remote_ is already gone or when sending fails.
    return remote_ && remote_->sendToModule(frame);
}

LocalDateTime ModuleSession::setDatePickerToNow() {
    // Uses the computer's local time. The same value goes to the view and back to the engine.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const LocalDateTime local{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    view_.moduleConnected(local);
    return local;
}

void ModuleSession::remoteModuleChanged() { view_.remoteModuleChanged(); }

void ModuleSession::listenFailed(const ListenResult& result) { view_.listenFailed(result); }

// --- what the engines show ---

void ModuleSession::setStatusText(int panel, std::u16string_view text) { view_.showStatus(panel, qt(text)); }

std::u16string ModuleSession::panelText(int panel) const { return view_.shownStatus(panel).toStdU16String(); }

void ModuleSession::showWarning(std::u16string_view text, std::u16string_view caption) {
    view_.showWarning(qt(text), qt(caption));
}

void ModuleSession::showPortError(std::u16string_view text) {
    // The transport's openProblem text travels with the box, naming the device and the reason when
    // known.
    view_.showPortError(qt(text), QString::fromStdString(serial_->openProblem()));
}

void ModuleSession::append(Memo memo, std::string_view line) { view_.append(memo, line); }

void ModuleSession::clear(Memo memo) { view_.clear(memo); }
