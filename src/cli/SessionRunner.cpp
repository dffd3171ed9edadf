/*
 * Drives the module session for the command-line tool. It is the session's view: it keeps the
 * status texts, warnings and the read, write and listen outcomes the session reports, and runs a
 * nested event loop while the session's timers run. Each timer tick and each ended read or write
 * calls tickDone, which updates progress and quits the loop once the operation's condition holds,
 * the user interrupts or the remote time-out passes. read, write and verify first reset the
 * per-operation state and connect (serial port or TCP listener). They then start the session's
 * work, run the loop, and turn the recorded outcome into a Result with a message.
 */
#include "cli/SessionRunner.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "cli/Progress.h"
#include "image/MemoryMap.h"
#include "image/Text.h"
#include "remote/RemoteMessages.h"
#include "remote/RemoteServer.h"
#include <QDateTime>

namespace {

// A warning box's text as lines on a terminal: the box indents each line.
QString boxText(const QString& text) {
    // Trims spaces around each line, so " a\n  b " becomes "a\nb"; the line breaks are kept.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// The temporary std::u16string is needed because fromStdU16String takes a string, not a view.
QString qt(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

// Only the device, folder, listen port and address, and --fast are passed on; portNumber is
// applied in the constructor, while remote, timeoutSeconds, progress and trace stay with the
// runner.
ModuleSession::Options sessionOptions(const SessionRunner::Options& options) {
    ModuleSession::Options o;
    o.device = options.device;
    // The timers run only while a read or write runs.
    o.runTimers = false;
    o.programDirectory = options.programDirectory;
    o.serverPort = options.listenPort;
    o.serverAddress = options.listenAddress;
    // A connection that never reports is no module korvan talks to.
    o.reportedModulesOnly = true;
    o.acknowledgementPaced = options.fast;
    return o;
}

}  // namespace

// The session gets this runner both as its view and as a QObject argument.
SessionRunner::SessionRunner(const Options& options)
    : options_(options), session_(std::make_unique<ModuleSession>(sessionOptions(options), *this, this)) {
    // What the window's first engine tick does: param2, parame, paramp, paramd.
    session_->loadSideFiles();
    // The side files are loaded first, so an explicit port number overrides param2's; it applies
    // only when no device path is given, and 0 keeps the loaded one.
    if (options_.device.isEmpty() && options_.portNumber > 0) session_->link().setPortNumber(options_.portNumber);

    // After the session's own handlers: the tick's work is done when these run.
    connect(session_->engineTimer(), &QTimer::timeout, this, [this] {
        // The engine timer counts ticks for serial reads and every write, while the remote timer
        // counts them during a remote read, so engineTicks() reports only the timer that paced the
        // operation.
        if (!remoteReading_) ++engineTicks_;
        tickDone();
    });
    connect(session_->remoteTimer(), &QTimer::timeout, this, [this] {
        if (remoteReading_) ++engineTicks_;
        // The time-out is counted in remote-timer ticks: with timeoutSeconds at 300, the 300th
        // tick sets timedOut_, and tickDone turns that into a quit. runUntil resets remoteTicks_,
        // so each loop gets its own count.
        if (options_.remote && ++remoteTicks_ >= options_.timeoutSeconds) timedOut_ = true;
        tickDone();
    });
    // The receive timer only gives the loop a chance to check its condition.
    connect(session_->receiveTimer(), &QTimer::timeout, this, &SessionRunner::tickDone);
}

// The session is destroyed in the body, before any of the runner's members, so whatever it reports
// while tearing down still finds them alive.
SessionRunner::~SessionRunner() { session_.reset(); }

QString SessionRunner::portDescription() const {
    if (!options_.remote) return session_->portDescription();
    const QHostAddress address = options_.listenAddress;
    // Any and AnyIPv4 both print as the all-interfaces wording, and any other address prints as
    // itself, next to the port the server actually holds.
    const QString where = address == QHostAddress(QHostAddress::Any) || address == QHostAddress(QHostAddress::AnyIPv4)
                              ? QStringLiteral("все интерфейсы")
                              : address.toString();
    return QStringLiteral("TCP %1 (%2)").arg(session_->server()->port()).arg(where);
}

QString SessionRunner::moduleObject() const { return qt(session_->link().remoteObjectNumber()); }

void SessionRunner::interrupt() {
    // The flag outlives the loop: readInto and write read it after runUntil returns, and an
    // interrupt between operations makes the next runUntil return at once.
    interrupted_ = true;
    // Quitting the loop directly stops the operation without waiting for the next tick.
    if (loop_) loop_->quit();
}

// --- what the session shows ---

void SessionRunner::showStatus(int panel, const QString& text) {
    // Only panels 0 to 2 are kept; other numbers are dropped, and shownStatus returns an empty
    // string for them.
    if (panel >= 0 && panel <= 2) status_[panel] = text;
}

QString SessionRunner::shownStatus(int panel) const { return panel >= 0 && panel <= 2 ? status_[panel] : QString(); }

void SessionRunner::showPortError(const QString& text, const QString& problem) {
    // The last error or warning overwrites warning_; a non-empty problem is appended in
    // parentheses, as "text (problem)".
    warning_ = problem.isEmpty() ? text : text + QStringLiteral(" (") + problem + QLatin1Char(')');
}

void SessionRunner::showWarning(const QString& text, const QString&) { warning_ = boxText(text); }

// At the acknowledgement pace a read or write ends between ticks: the loop
// ends with it, not on the next tick.
void SessionRunner::readEnded(ReadPurpose, DecodeVariant, const LinkOutcome& outcome) {
    readOutcome_ = outcome;
    tickDone();
}

void SessionRunner::writeEnded(const LinkOutcome& outcome) {
    writeOutcome_ = outcome;
    tickDone();
}

void SessionRunner::remoteModuleChanged() {
    // A module change counts only while a remote read runs; readInto clears the flag at the start
    // of each read.
    if (remoteReading_) moduleChangedDuringRead_ = true;
}

// waitForModule clears this before listening and builds its own message from it.
void SessionRunner::listenFailed(const ListenResult& result) { listenFailure_ = result; }

void SessionRunner::append(Memo memo, std::string_view line) {
    // Without --trace nothing is printed.
    if (!options_.trace) return;
    static const char* const names[] = {"Memo1", "Memo2", "Memo3", "Memo6"};
    // Each line is cut to its first 300 bytes before the cp1251 conversion.
    const QString text = qt(fromCp1251(line.substr(0, 300)));
    const QByteArray out =
        (QStringLiteral("trace %1: ").arg(QLatin1String(names[int(memo)])) + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stderr);
}

// --- the loop ---

void SessionRunner::tickDone() {
    // Ticks that arrive outside runUntil do nothing.
    if (!loop_) return;
    if (progress_) progress_();
    // done_ is checked after progress, so the last progress update shows the state that ended the
    // loop.
    if (interrupted_ || timedOut_ || (done_ && done_())) loop_->quit();
}

void SessionRunner::runUntil(const std::function<bool()>& done, const std::function<void()>& progress) {
    // An already satisfied condition or an earlier interrupt returns without starting the timers.
    if (interrupted_ || done()) return;
    QEventLoop loop;
    // loop_ points at the local loop only while exec runs and is cleared afterwards, so later
    // ticks and interrupt() find no loop.
    loop_ = &loop;
    done_ = done;
    progress_ = progress;
    remoteTicks_ = 0;
    // Each run starts the remote time-out afresh.
    timedOut_ = false;
    session_->startTimers();
    loop.exec();
    // The timers run only inside the loop, so the engines stay still between operations.
    session_->stopTimers();
    loop_ = nullptr;
    done_ = nullptr;
    progress_ = nullptr;
}

// --- remote access ---

SessionRunner::Result SessionRunner::waitForModule() {
    ModuleSession& s = *session_;
    // Listening starts only once, and later calls reuse the server.
    if (!s.serverActive()) {
        // startListening reports a failure through listenFailed, so the earlier report and warning
        // are cleared first and the server is checked again afterwards.
        listenFailure_.reset();
        warning_.clear();
        s.startListening();  // "Ожидание"
        if (!s.serverActive()) {
            // The box speaks of the window's menu; korvan says it in its own words.
            const ListenResult r = listenFailure_.value_or(ListenResult{});
            QString text = r.addressInUse
                               ? QStringLiteral("порт TCP %1 уже занят другой программой").arg(r.port)
                               : QStringLiteral("не удалось слушать порт TCP %1: %2").arg(r.port).arg(qt(r.detail));
            return {Ending::ListenError, text};
        }
        if (options_.progress) options_.progress->note(QStringLiteral("Ожидание модуля: %1").arg(portDescription()));
    }
    if (!s.remote().moduleReported()) {
        // There is no progress callback here; if no module reports, only the remote time-out or an
        // interrupt ends the wait.
        runUntil([&s] { return s.remote().moduleReported(); }, {});
        if (interrupted_) return {Ending::Interrupted, QStringLiteral("Прервано до подключения модуля")};
        // This is reached on the time-out, and the message gives the limit from timeoutSeconds.
        if (!s.remote().moduleReported())
            return {Ending::NoConnection, QStringLiteral("Модуль не подключился за %1 с").arg(options_.timeoutSeconds)};
        if (options_.progress)
            options_.progress->note(QStringLiteral("Модуль подключился, объект %1").arg(moduleObject()));
    }
    return {};
}

// --- read ---

SessionRunner::Result SessionRunner::readInto(std::uint16_t password, ReadPurpose purpose, const Image* seed) {
    ModuleSession& s = *session_;
    // Clears what the last operation left, so the outcome, warning and counts read after the loop
    // belong to this read.
    readOutcome_.reset();
    warning_.clear();
    status_[1].clear();
    engineTicks_ = 0;
    moduleChangedDuringRead_ = false;
    Progress* progress = options_.progress;
    // The session counts the blocks, serial or remote, as the window's bar does.
    const auto showReadProgress = [&] {
        const std::optional<WorkProgress> p = s.progress();
        if (!progress || !p) return;
        progress->update(QStringLiteral("Чтение"), p->done, p->total,
                         QStringLiteral("блок %1 из %2").arg(std::min(p->done + 1, p->total)).arg(p->total));
    };
    if (options_.remote) {
        if (Result r = waitForModule(); !r.ok()) return r;
        // Set before startRead so the first tick already counts on the remote timer.
        remoteReading_ = true;
        s.startRead(password, purpose, seed);
        runUntil([this] { return readOutcome_.has_value(); }, showReadProgress);
        // Cleared however the loop ended: a finished read, a time-out or an interrupt.
        s.remote().RemoteReadActive = false;
        remoteReading_ = false;
    } else {
        if (!s.startRead(password, purpose, seed)) {
            // A failed open reports the warning the session showed, or else the text for the last
            // open result.
            return {Ending::PortError, warning_.isEmpty() ? qt(PortErrorText(s.link().lastOpenResult())) : warning_};
        }
        runUntil([this] { return readOutcome_.has_value(); }, showReadProgress);
        // An interrupted read stops asking; the port closes with the session.
        s.link().state().readActive = false;
    }
    if (progress) progress->finish();

    // A recorded outcome wins over an interrupt, so a read that ended is reported as it ended.
    if (readOutcome_) {
        const LinkOutcome& o = *readOutcome_;
        if (o.done()) return {};
        // For NoAnswer, the warning box's text is preferred to the outcome's own text.
        return {o.ending, o.ending == Ending::NoAnswer && !warning_.isEmpty() ? warning_ : qt(o.text).trimmed()};
    }
    if (interrupted_) return {Ending::Interrupted, QStringLiteral("Чтение прервано")};
    // Without an outcome or an interrupt, the loop ended on the remote time-out; if no module ever
    // reported, this is NoConnection.
    return {options_.remote && !s.remote().moduleReported() ? Ending::NoConnection : Ending::NoAnswer,
            QStringLiteral("Модуль не прислал данные за %1 с").arg(options_.timeoutSeconds)};
}

SessionRunner::Result SessionRunner::read(std::uint16_t password) {
    // A plain read is a Pages read with no seed image.
    return readInto(password, ReadPurpose::Pages, nullptr);
}

SessionRunner::Result SessionRunner::verify(VerifyReport& report) {
    // The module now has the password the written image carries.
    const Image& written = session_->ConfigImage;
    const std::uint16_t password = session_->writtenReadPassword();
    // What the read does not reach (past the remote read's 1920 bytes) is
    // taken as written.
    const Image seed = written;
    // A failed read is returned as it stands, and report is left untouched.
    if (Result r = readInto(password, ReadPurpose::Verify, &seed); !r.ok()) return r;
    // The read lands in the session's scratch image and is checked with the decode variant of the
    // link that read it.
    report = session_->verify(session_->scratchImage(),
                              options_.remote ? DecodeVariant::RemoteRead : DecodeVariant::SerialRead);
    return {};
}

// --- write ---

QString SessionRunner::partialWriteMessage(const LinkOutcome& outcome) const {
    const int total = int(outcome.jobs.size());
    const int acknowledged = outcome.acknowledgedJobs();
    // With 20 jobs and 18 acknowledged this reads 18 of 20, then lists the two unacknowledged jobs
    // as address+byte count.
    QString text = QStringLiteral("Модуль подтвердил %1 из %2 блоков записи").arg(acknowledged).arg(total);
    if (acknowledged < total) {
        QStringList blocks;
        for (const WrittenJob& j : outcome.jobs)
            if (!j.acknowledged) blocks << QStringLiteral("%1+%2").arg(j.address).arg(j.bytes.size());
        text += QStringLiteral("; не подтверждены (адрес+длина): ") + blocks.join(QStringLiteral(", ")) +
                QStringLiteral(".\nНастройки модуля записаны не полностью: запишите файл ещё раз.");
    }
    return text;
}

SessionRunner::Result SessionRunner::write(const Image& file, bool fileClock) {
    ModuleSession& s = *session_;
    writeOutcome_.reset();
    warning_.clear();
    status_[1].clear();
    engineTicks_ = 0;

    // The file is decoded into page values first, as a file load would.
    PageValues pages = s.loadImage(file);
    // A file's clock is when it was made: a module set to it would keep a
    // time nobody sees.
    if (!fileClock) {
        // Only the clock fields are replaced with local time; the rest of the file's pages go out
        // unchanged.
        const QDateTime now = QDateTime::currentDateTime();
        pages.dateTime.clock = {now.date().year(), now.date().month(),  now.date().day(),
                                now.time().hour(), now.time().minute(), now.time().second()};
    }
    // The window's write-all refuses these before its question; so does this one.
    if (const auto refusal = ModuleSession::writeEverythingRefusal(pages)) return {Ending::BadSettings, qt(*refusal)};
    if (options_.remote) {
        if (Result r = waitForModule(); !r.ok()) return r;
    } else if (!s.openPortUnlessRemote()) {
        return {Ending::PortError, warning_.isEmpty() ? qt(PortErrorText(s.link().lastOpenResult())) : warning_};
    }
    s.writeEverything(pages);
    Progress* progress = options_.progress;
    runUntil([this] { return writeOutcome_.has_value(); },
             [&] {
                 const std::optional<WorkProgress> p = s.progress();
                 // Progress stops once writeOutcome_ is set, so the closing tick draws no bar for
                 // a job past the last; the step shows the head job's address.
                 if (!progress || writeOutcome_ || !p) return;
                 progress->update(QStringLiteral("Запись"), p->done, p->total,
                                  QStringLiteral("блок %1 из %2, адрес %3")
                                      .arg(p->done + 1)
                                      .arg(p->total)
                                      .arg(s.WriteJobList.head().address));
             });
    // Stopped from outside the engine: what went out is recorded all the same.
    if (!writeOutcome_) s.cancelWrite();
    if (progress) progress->finish();

    LinkOutcome interruptedBeforeStart;
    interruptedBeforeStart.ending = Ending::Interrupted;
    // If cancelWrite produced no outcome, an Interrupted outcome with an empty job list is used.
    const LinkOutcome outcome = writeOutcome_.value_or(interruptedBeforeStart);
    if (outcome.done()) return {};
    // Interrupt and time-out are checked before the outcome's ending, so a cancelled write reports
    // why the loop stopped.
    if (interrupted_) return {Ending::Interrupted, QStringLiteral("Запись прервана. ") + partialWriteMessage(outcome)};
    if (timedOut_) return {Ending::NoAnswer, QStringLiteral("Время ожидания истекло. ") + partialWriteMessage(outcome)};
    if (outcome.ending == Ending::ModuleChanged)
        return {Ending::ModuleChanged,
                QStringLiteral("Соединение с модулем сменилось, запись остановлена.\n") + partialWriteMessage(outcome)};
    // The engine gave up on a job: the jobs before it were acknowledged, the rest never sent.
    const QString text = warning_.isEmpty() ? qt(outcome.text).trimmed() : warning_;
    // Every other ending is reported as NoAnswer, with the warning box text preferred to the
    // outcome's.
    return {Ending::NoAnswer, text + QLatin1Char('\n') + partialWriteMessage(outcome)};
}
