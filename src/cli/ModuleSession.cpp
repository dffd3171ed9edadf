/*
 * Runs one module read or write from the command line by hosting the same engines the window uses,
 * with no window. The session passes its shared image, configuration and job queue to `ModuleLink`
 * and, for remote access, to `RemoteAccess`, and receives their status texts, warnings and
 * completion signals through its host methods. `read` and `write` each clear the last report,
 * connect or open the port, start the engine, and run a nested event loop driven by three timers
 * until a condition holds. They then stop the timers and turn the collected flags and texts into a
 * `Result`. `interrupt` may arrive from outside at any time and ends the current or next wait.
 */
#include "cli/ModuleSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

#include "FileNames.h"
#include "cli/Progress.h"
#include "desktop/DesktopPaths.h"
#include "image/Decoder.h"
#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/PageWrites.h"
#include "image/Text.h"
#include "image/WriteChecks.h"
#include "link/SerialPort.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteMessages.h"
#include "remote/RemoteServer.h"

namespace {

QString qt(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

// A warning box's text as lines on a terminal: the box indents each line.
QString boxText(const QString& text) {
    // Each line is trimmed at both ends, so "  A\n    B " becomes "A\nB".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The user and shared data directories are filled in only when no program directory is given; a
// caller that supplies one must supply the others too.
ModuleSession::ModuleSession(const Options& options) : options_(options) {
    if (options_.programDirectory.isEmpty()) {
        options_.programDirectory = QCoreApplication::applicationDirPath();
        options_.userDataDirectory = DesktopPaths::userDataDirectory();
        options_.sharedDataDirectory = DesktopPaths::sharedDataDirectory();
    }

    // The window's first engine tick: param2, parame, paramp, paramd.
    const SideFilesLoad load = LoadSideFiles(
        DesktopPaths::sideFolders(options_.programDirectory, options_.userDataDirectory, options_.sharedDataDirectory),
        lists_, this);
    // A port number of zero or less means the one saved in the side files, or 1 if they hold none.
    if (options_.portNumber <= 0) options_.portNumber = load.portNumber.value_or(1);

    // The time zone the window starts with: the computer's standard offset.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // `standardTimeOffset` gives seconds east of UTC and ignores daylight saving, so UTC+3 gives
    // 10800 s, 180 min, and a bias of -180.
    zoneIndex_ = ZoneIndexFromBias(-zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60);

    QString linkDirectory = options_.programDirectory;
    if (!options_.device.isEmpty()) {
        // A device given by path is port 1 of a directory holding only its link,
        // so it opens exactly as a COMn link of the program's directory does.
        deviceDir_ = std::make_unique<QTemporaryDir>();
        // The absolute path matters because a relative symlink target would resolve against the
        // temporary directory.
        const QString device = QFileInfo(options_.device).absoluteFilePath();
        // The link lives only as long as `deviceDir_`, which removes its directory when destroyed.
        QFile::link(device, deviceDir_->filePath(QStringLiteral("COM1")));
        linkDirectory = deviceDir_->path();
        options_.portNumber = 1;
    }
    serial_ = std::make_unique<SerialPort>(linkDirectory);
    // Extra link folders are set only for COMn ports, so a device session finds nothing but its
    // own link.
    if (options_.device.isEmpty()) {
        QStringList linkFolders{options_.programDirectory};
        if (!options_.userDataDirectory.isEmpty()) linkFolders << options_.userDataDirectory;
        serial_->setLinkFolders(linkFolders);
    }
    // The link shares `received_`, `config_` and `jobs_` with this session and reports to it in
    // two host roles; `serial_` must exist first because the link keeps a reference to it.
    link_ = std::make_unique<ModuleLink>(received_, config_, jobs_, *serial_, *this, *this);
    link_->setPortNumber(options_.portNumber);

    // The intervals are in milliseconds; `timer4_` ticks once a second, so the remote timeout
    // counts its ticks as seconds.
    timer1_.setInterval(250);
    timer2_.setInterval(300);
    timer4_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &ModuleSession::onTimer1);
    connect(&timer2_, &QTimer::timeout, this, &ModuleSession::onTimer2);
    connect(&timer4_, &QTimer::timeout, this, &ModuleSession::onTimer4);
}

ModuleSession::~ModuleSession() {
    // `remote_` is reset first because it was built with a reference to `*server_`.
    remote_.reset();
    if (server_) server_->stopListening();
}

QString ModuleSession::portDescription() const {
    // Once the server exists, the text shows the port it reports rather than the one asked for.
    if (options_.remote) return QStringLiteral("TCP %1").arg(server_ ? server_->port() : options_.listenPort);
    if (!options_.device.isEmpty()) return options_.device;
    return QStringLiteral("COM%1 (%2)").arg(options_.portNumber).arg(QString::fromStdString(serial_->deviceName(options_.portNumber)));
}

int ModuleSession::zoneOffsetHours() const { return ZoneOffsetFromIndex(zoneIndex_); }

// The context points into `lists_`, so the options are valid only while this session lives.
CatalogueOptions ModuleSession::catalogueOptions(DecodeVariant variant) const {
    CatalogueOptions o;
    o.variant = variant;
    o.context.zoneTypeList = &lists_.ZoneTypeList;
    o.context.eventTextList = &lists_.EventTextList;
    o.context.zoneOffsetHours = zoneOffsetHours();
    return o;
}

// `interrupted_` is never cleared, so every later `runUntil` returns at once as well.
void ModuleSession::interrupt() {
    interrupted_ = true;
    if (loop_) loop_->quit();
}

// --- the engines' host ---

void ModuleSession::setStatusText(int panel, std::u16string_view text) {
    // Only panels 0 to 2 are kept. Write completion is recognised only by an exact match on panel
    // 1, leading space included.
    if (panel < 0 || panel > 2) return;
    status_[panel] = std::u16string(text);
    if (panel == 1 && text == u" Запись данных завершена") writeCompleted_ = true;
}

std::u16string ModuleSession::panelText(int panel) const {
    return panel >= 0 && panel <= 2 ? status_[panel] : std::u16string();
}

void ModuleSession::showPortError(std::u16string_view text) { portError_ = qt(text); }

void ModuleSession::showWarning(std::u16string_view text, std::u16string_view caption) {
    warning_ = boxText(qt(text));
    warningCaption_ = qt(caption).trimmed();
}

void ModuleSession::serialReadCompleted() { readCompleted_ = true; }

void ModuleSession::remoteReadCompleted() { readCompleted_ = true; }

bool ModuleSession::serverActive() const { return server_ && server_->isActive(); }

bool ModuleSession::sendRemoteFrame(const std::vector<std::uint8_t>& frame) {
    return remote_ && remote_->sendToModule(frame);
}

LocalDateTime ModuleSession::setDatePickerToNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
            now.time().second()};
}

void ModuleSession::append(Memo memo, std::string_view line) {
    if (!options_.trace) return;
    static const char* const names[] = {"Memo1", "Memo2", "Memo3", "Memo6"};
    // The line is cut to 300 bytes before decoding from CP1251.
    const QString text = qt(fromCp1251(line.substr(0, 300)));
    // `names` is indexed by the `Memo` value, so its order must follow `Memo`'s.
    const QByteArray out = (QStringLiteral("trace %1: ").arg(QLatin1String(names[int(memo)])) + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stderr);
}

// --- the timers ---

void ModuleSession::onTimer1() {
    link_->Timer1Timer();
    tickDone();
}

void ModuleSession::onTimer2() {
    // `engineTicks_` counts `timer2_` ticks during a serial read and `timer4_` ticks during a
    // remote read.
    if (!remoteReading_) ++engineTicks_;
    link_->engineTick();
    tickDone();
}

void ModuleSession::onTimer4() {
    if (remoteReading_) ++engineTicks_;
    if (remote_) remote_->Timer4Timer();
    // Only remote sessions time out. With a timeout of 30, the 30th one-second tick after
    // `runUntil` started sets `timedOut_`, which stays set until the next wait.
    if (options_.remote && ++remoteTicks_ >= options_.timeoutSeconds) timedOut_ = true;
    tickDone();
}

void ModuleSession::tickDone() {
    if (!loop_) return;
    // Any of the three timers can end the wait, so completion is noticed at most one tick late.
    if (progress_) progress_();
    if (interrupted_ || timedOut_ || (done_ && done_())) loop_->quit();
}

void ModuleSession::runUntil(const std::function<bool()>& done, const std::function<void()>& progress) {
    // An interrupt or an already met condition returns without starting the timers.
    if (interrupted_ || done()) return;
    QEventLoop loop;
    loop_ = &loop;
    done_ = done;
    progress_ = progress;
    // The timeout is reset for each wait, so it limits each wait separately rather than the whole
    // session.
    remoteTicks_ = 0;
    timedOut_ = false;
    timer1_.start();
    timer2_.start();
    timer4_.start();
    // The timers keep running after the loop ends; callers stop them once they are finished with
    // the engines.
    loop.exec();
    // Clearing these makes `tickDone` and `interrupt` touch no loop between waits.
    loop_ = nullptr;
    done_ = nullptr;
    progress_ = nullptr;
}

void ModuleSession::resetReport() {
    portError_.clear();
    warning_.clear();
    warningCaption_.clear();
    // Only panel 1 is cleared, since it alone is checked for outcomes.
    status_[1].clear();
    readCompleted_ = writeCompleted_ = false;
    engineTicks_ = 0;
}

// --- remote access ---

ModuleSession::Result ModuleSession::ensureConnected() {
    // The server and remote access are created on first remote use and kept for the rest of the
    // session.
    if (!server_) {
        server_ = new RemoteServer(this, options_.listenPort, options_.listenAddress);
        remote_ = std::make_unique<RemoteAccess>(received_, *link_, *this, *server_, *this);
        server_->deliverTo(*remote_);
        // After the remote access logic has seen the event (connections are
        // called in the order they were made).
        connect(server_, &RemoteServer::clientConnected, this, [this] { connected_ = true; });
        // A disconnect leaves `connected_` set while another connection remains.
        connect(server_, &RemoteServer::clientDisconnected, this, [this] { connected_ = server_->hasConnection(); });
    }
    if (!server_->isActive()) {
        // The warning is cleared so that, if listening fails, `warning_` holds only the reason
        // left by the click.
        warning_.clear();
        remote_->N18Click();  // "Ожидание"
        if (!server_->isActive()) return {Outcome::ListenError, warning_};
        if (options_.progress)
            options_.progress->note(QStringLiteral("Ожидание модуля на порту TCP %1").arg(server_->port()));
    }
    if (!connected_) {
        runUntil([this] { return connected_; }, {});
        if (interrupted_) return {Outcome::Interrupted, QStringLiteral("Прервано до подключения модуля")};
        if (!connected_)
            return {Outcome::NoConnection,
                    QStringLiteral("Модуль не подключился за %1 с").arg(options_.timeoutSeconds)};
        // The module reports its object number right after the greeting; the
        // frames carry it, so it is awaited for a few ticks.
        int ticks = 0;
        // The condition is checked at each tick of all three timers, about eight times a second,
        // so 15 checks wait roughly two seconds; a module with no object number is still accepted.
        runUntil([&] { return !link_->remoteObjectNumber().empty() || ++ticks > 3 * 5; }, {});
        if (interrupted_) return {Outcome::Interrupted, QStringLiteral("Прервано")};
        if (options_.progress)
            options_.progress->note(QStringLiteral("Модуль подключился, объект %1")
                                        .arg(qt(link_->remoteObjectNumber())));
    }
    return {};
}

// --- read ---

ModuleSession::Result ModuleSession::readOutcome(bool remote) {
    // The checks run in order: completion, interruption, a warning box, the status text, then the
    // remote timeout. A port that answered nothing therefore reports the warning, not the timeout.
    if (readCompleted_) return {};
    if (interrupted_) return {Outcome::Interrupted, QStringLiteral("Чтение прервано")};
    if (!warning_.isEmpty()) return {Outcome::NoAnswer, warning_};
    const QString status = qt(status_[1]);
    if (status.contains(QStringLiteral("Пароль не совпал"))) return {Outcome::WrongPassword, status};
    if (status.contains(QStringLiteral("не совместим"))) return {Outcome::Incompatible, status};
    // A timeout counts as no connection only when no module was connected when it fired.
    if (remote && timedOut_)
        return {connected_ ? Outcome::NoAnswer : Outcome::NoConnection,
                QStringLiteral("Модуль не прислал данные за %1 с").arg(options_.timeoutSeconds)};
    return {Outcome::NoAnswer, status};
}

ModuleSession::Result ModuleSession::read(std::uint16_t password) {
    resetReport();
    Progress* progress = options_.progress;
    if (options_.remote) {
        if (Result r = ensureConnected(); !r.ok()) return r;
        // Clearing the report again keeps messages from the connection wait out of the read's
        // outcome.
        resetReport();
        link_->state().ReadPassword = password;
        remote_->startRemoteRead();
        remoteReading_ = true;
        const int blocks = int(mem::RemoteReadArea.size / kRemoteBlockSize);
        runUntil([this] { return readCompleted_ || !remote_->RemoteReadActive; },
                 [&] {
                     if (!progress) return;
                     // The address is turned into a block count, capped at `blocks`. With 16
                     // blocks and the address past the end, the step reads "блок 16 из 16", not
                     // 17.
                     const int done = std::min(remote_->RemoteReadAddress / int(kRemoteBlockSize), blocks);
                     progress->update(QStringLiteral("Чтение"), done, blocks,
                                      QStringLiteral("блок %1 из %2").arg(std::min(done + 1, blocks)).arg(blocks));
                 });
        // The flag is cleared so an interrupted or timed-out remote read stops asking.
        remote_->RemoteReadActive = false;
        remoteReading_ = false;
    } else {
        link_->state().ReadPassword = password;
        // A false return means the port did not open; `showPortError` will have stored the reason
        // in `portError_`.
        if (!link_->SpeedButton2Click()) return {Outcome::PortError, portError_};
        runUntil([this] { return readCompleted_ || !link_->state().readActive; },
                 [&] {
                     if (!progress) return;
                     const int done = link_->state().blockIndex;
                     const int blocks = ModuleLink::kBlockCount;
                     progress->update(QStringLiteral("Чтение"), done, blocks,
                                      QStringLiteral("блок %1 из %2").arg(std::min(done + 1, blocks)).arg(blocks));
                 });
        // An interrupted read stops asking; the port closes with the session.
        link_->state().readActive = false;
    }
    timer1_.stop();
    timer2_.stop();
    timer4_.stop();
    if (progress) progress->finish();
    return readOutcome(options_.remote);
}

// --- write ---

QString ModuleSession::partialWriteMessage() const {
    // Jobs are acknowledged in queue order, so with 5 jobs and 2 left, `ranges_[3]` and
    // `ranges_[4]` are listed as unconfirmed.
    const int acknowledged = totalJobs_ - jobsLeft_;
    QString text = QStringLiteral("Модуль подтвердил %1 из %2 блоков записи").arg(acknowledged).arg(totalJobs_);
    if (jobsLeft_ > 0) {
        QStringList blocks;
        for (std::size_t i = std::size_t(acknowledged); i < ranges_.size(); ++i)
            blocks << QStringLiteral("%1+%2").arg(ranges_[i].address).arg(ranges_[i].size);
        text += QStringLiteral("; не подтверждены (адрес+длина): ") + blocks.join(QStringLiteral(", ")) +
                QStringLiteral(".\nНастройки модуля записаны не полностью: запишите файл ещё раз.");
    }
    return text;
}

ModuleSession::Result ModuleSession::write(const Image& file) {
    resetReport();
    // As a project-file load followed by "Записать → Настройки модуля".
    received_ = file;
    PageValues pages;
    pages.dateTime.timeZoneIndex = zoneIndex_;
    DecodeImage(DecodeVariant::FileLoad, received_, config_, pages, catalogueOptions(DecodeVariant::FileLoad).context);
    // The window's write-all refuses these before its question; so does this one.
    if (const auto refusal = WriteEverythingRefusal(pages)) return {Outcome::BadSettings, qt(*refusal)};
    EncodeAllForModule(pages, received_, config_);
    jobs_.clear();
    QueueWriteEverything(WriteTarget{config_, jobs_, this});
    totalJobs_ = jobs_.count();
    ranges_.clear();
    // The ranges are copied before the engine consumes `jobs_`, so the message can still name
    // blocks that were never sent.
    for (int i = 0; i < jobs_.count(); ++i) ranges_.push_back({jobs_.at(i).address, jobs_.at(i).length});

    if (options_.remote) {
        if (Result r = ensureConnected(); !r.ok()) {
            // The queue is emptied so no job is left for a later tick to send.
            jobs_.clear();
            return r;
        }
        resetReport();
    } else if (!link_->OpenModulePort()) {
        jobs_.clear();
        return {Outcome::PortError, portError_};
    }
    link_->startWrite();
    jobsLeft_ = totalJobs_;
    Progress* progress = options_.progress;
    // An empty queue ends the wait both on success and when the engine gives up; `writeCompleted_`
    // tells them apart.
    runUntil([this] { return jobs_.empty(); },
             [&] {
                 // The engine empties the list when it gives up; the last count
                 // seen tells how many jobs the module acknowledged.
                 if (!jobs_.empty()) jobsLeft_ = jobs_.count();
                 // An emptied list without " Запись данных завершена" is a failure, not the end.
                 if (!progress || (jobs_.empty() && !writeCompleted_)) return;
                 const int left = jobs_.count();
                 const int done = totalJobs_ - left;
                 const QString step = left > 0 ? QStringLiteral("блок %1 из %2, адрес %3")
                                                     .arg(done + 1)
                                                     .arg(totalJobs_)
                                                     .arg(jobs_.head().address)
                                               : QStringLiteral("готово");
                 progress->update(QStringLiteral("Запись"), done, totalJobs_, step);
             });
    timer1_.stop();
    timer2_.stop();
    timer4_.stop();
    if (progress) progress->finish();

    // Success needs both the completion text and an empty queue.
    if (writeCompleted_ && jobs_.empty()) return {};
    // If the wait ended with jobs still queued, by interrupt or timeout, the exact count left
    // replaces the last count the progress callback saw.
    if (!jobs_.empty()) jobsLeft_ = jobs_.count();
    jobs_.clear();
    if (interrupted_) return {Outcome::Interrupted, QStringLiteral("Запись прервана. ") + partialWriteMessage()};
    if (timedOut_) return {Outcome::NoAnswer, QStringLiteral("Время ожидания истекло. ") + partialWriteMessage()};
    // The engine gave up on a job and emptied the list: the jobs before it
    // were acknowledged, the rest never sent.
    const QString text = warning_.isEmpty() ? qt(status_[1]).trimmed() : warning_;
    return {Outcome::NoAnswer, text + QLatin1Char('\n') + partialWriteMessage()};
}
