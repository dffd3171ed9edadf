/*
 * Drives the conversation with the module over the serial port or the remote connection. It covers
 * a block-by-block read into the read image, a queue of write jobs sent one at a time and each
 * acknowledged by "~W=", and the password-change and factory-reset commands. engineTick runs the
 * write step while jobs are queued and the read step while a read is active. receivePass stores
 * each block's bytes after its comma and feeds every pass to AnswerMarkers, whose markers confirm
 * writes, password changes and resets. In acknowledgement-paced mode, an acknowledgement or a
 * block end sends the next request at once rather than on the next tick. Every ending reaches
 * LinkHost as a LinkOutcome.
 */
#include "link/ModuleLink.h"

#include <algorithm>
#include <span>
#include <utility>

#include "image/DiagnosticLog.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "image/Text.h"
#include "image/WriteJobs.h"
#include "link/LinkHost.h"
#include "link/SerialTransport.h"

namespace {

const std::u16string kNoAnswer =
    u" Модуль не отвечает.\n Проверьте соединение и настройки порта.\n Перегрузите модуль.";

std::uint16_t modulo65536(std::int64_t value) {
    // Two's complement keeps the low 16 bits: -1 gives 65535, 65536 gives 0.
    return std::uint16_t(std::uint64_t(value) & 0xFFFFu);
}

}  // namespace

// All three checks are made together: a current text that is not a number, a new text that is not
// a number, or two new texts that differ as text all give InputError. The current value is still
// stored in that case, and sendPasswordChange copies it into ReadPassword.
PasswordChange ParsePasswordChange(std::u16string_view current, std::u16string_view new1, std::u16string_view new2) {
    PasswordChange result;
    // The module's password field is entered as five digits; anything else ends
    // the command without a word, as installers know it.
    if (current.size() != 5) return result;
    bool wrong = false;
    const auto cur = parseDecimal(current);
    if (!cur) wrong = true;
    // A five-digit value above 65535 wraps: 70000 gives 4464.
    result.current = modulo65536(cur.value_or(0));
    const auto next = parseDecimal(new1);
    if (!next) wrong = true;
    // The new entries are compared as text, not as parsed numbers.
    if (new1 != new2) wrong = true;
    if (wrong) {
        result.input = PasswordInput::InputError;
        return result;
    }
    result.next = modulo65536(*next);
    result.input = PasswordInput::Send;
    return result;
}

std::uint16_t ReadPasswordFromText(std::u16string_view text) {
    // An empty field gives 0xFFFF; text that does not parse gives 0.
    if (text.empty()) return 0xFFFF;
    return modulo65536(parseDecimal(text).value_or(0));
}

// Called once block 0 is in. The module's password is read big-endian, so bytes 0x30 0x39 give
// 12345, and it must equal the entered one. A mismatch refills block 0 with 0xFF, which drops the
// module's settings read so far. The family check is made only when the password matches.
std::optional<LinkOutcome> CheckFirstBlock(Image& received, std::uint16_t readPassword) {
    const auto& pw = mem::ReadPassword;
    const unsigned modulePassword = received[pw.address] * 256u + received[pw.address + 1];
    if (modulePassword != readPassword) {
        std::fill_n(received.begin(), ModuleLink::kBlockSize, std::uint8_t(0xFF));
        return LinkOutcome{
            Ending::WrongPassword, PortOpenResult::Ok, {}, u"!!! ОШИБКА чтение данных - Пароль не совпал!"};
    }
    if ((received[mem::ModuleVersion.address] & mem::kModuleFamilyMask) != mem::kModuleFamily)
        return LinkOutcome{
            Ending::Incompatible, PortOpenResult::Ok, {}, u"!!! ОШИБКА Программер не совместим с данным модулем!"};
    return std::nullopt;
}

std::u16string PortErrorText(PortOpenResult result) {
    switch (result) {
    case PortOpenResult::InvalidHandle: return u"Invalid Handle Value";
    case PortOpenResult::DcbGetError: return u"DCB GET ERROR";
    case PortOpenResult::DcbSetError: return u"DCB SET ERROR";
    case PortOpenResult::Ok: break;
    }
    return {};
}

ModuleLink::ModuleLink(Image& received, Image& config, WriteJobList& jobs, SerialTransport& serial, LinkHost& host,
                       DiagnosticLog& log)
    : received_(received), config_(config), jobs_(jobs), serial_(serial), host_(host), log_(log) {}

// Out-of-range numbers are pulled to the ends: 0 becomes 1 and 150 becomes 99.
void ModuleLink::setPortNumber(int number) { portNumber_ = std::clamp(number, 1, 99); }

bool ModuleLink::OpenModulePort() {
    lastOpen_ = serial_.open(portNumber_);
    // Resetting the markers keeps bytes from an earlier session from completing a marker in this
    // one.
    markers_.reset();
    log_.append(Memo::Memo1, serial_.deviceName(portNumber_) + " for Vevudor1 ");
    if (lastOpen_ != PortOpenResult::Ok) {
        host_.showPortError(PortErrorText(lastOpen_));
        return false;
    }
    // On success, status panel 0 shows the port, for example "COM3".
    host_.setStatusText(0, u"COM" + u16(std::to_string(portNumber_)));
    return true;
}

void ModuleLink::receivePass() {
    // Reads only what is already waiting, at most kReceiveBufferSize bytes, and never blocks for
    // more.
    const long long waiting = serial_.bytesAvailable();
    if (waiting <= 0) return;
    const std::vector<std::uint8_t> bytes =
        serial_.read(std::min<std::size_t>(std::size_t(waiting), kReceiveBufferSize));
    if (bytes.empty()) return;
    const std::size_t count = std::min(bytes.size(), kReceiveBufferSize);

    std::string passText;
    passText.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        if (state_.awaitingBlock) {
            // Only a ";" CR inside one pass ends a block: a ";" at the end of one
            // pass and a CR at the start of the next are data, and the read step's
            // time-out repeats the block. And only once the block's 250 data bytes
            // and the ";" are in: the same two bytes occur inside the data (an
            // entry delay of 59 s before an exit delay of 13 s), and ending there
            // would leave the rest of the block 0xFF, to be decoded and written
            // back to the module as such.
            // At the acknowledgement pace passes follow the bytes as they
            // arrive, so the line's cut falls anywhere: a ";" that ended the
            // pass before counts with the CR that starts this one.
            const bool afterSemicolon = i != 0 ? bytes[i - 1] == ';' : ackPaced_ && passEndedInSemicolon_;
            if (b == 13 && afterSemicolon && state_.blockPos >= kBlockEndPos) {
                if (state_.blockIndex < kBlockCount) ++state_.blockIndex;
                state_.capturing = false;
                state_.awaitingBlock = false;
                state_.blockPos = 0;
                markers_.reset();
                passEndedInSemicolon_ = false;
                if (ackPaced_ && state_.readActive) askNextBlock();
                return;  // the rest of this pass (a line feed, noise) is dropped unlogged
            }
            if (state_.capturing) {
                // The byte's place is its block's offset plus the bytes already stored for that
                // block. The inside check keeps a position outside the image from being written.
                const long long pos = static_cast<long long>(state_.blockIndex) * kBlockSize + state_.blockPos;
                const bool inside = pos >= 0 && pos < static_cast<long long>(kImageSize);
                if (inside) (*readImage_)[std::size_t(pos)] = b;
                log_.append(Memo::Memo2, hex2(b));
                // An endless answer cannot run the counter past the image.
                if (inside) ++state_.blockPos;
            }
            // The comma that starts capturing is not stored, because capturing is set only after
            // the store. Commas that come later are stored as data.
            if (b == ',') state_.capturing = true;
        }
        // Every byte of the pass, block data included, goes into the text that is scanned for
        // markers and logged.
        passText.push_back(char(b));
    }
    // This is remembered so that, in paced mode, a CR at the start of the next pass can close the
    // block.
    passEndedInSemicolon_ = bytes[count - 1] == ';';

    const PassMarkers found = markers_.scan(passText);
    if (found.passwordChanged) host_.setStatusText(1, u" Пароль на чтение изменён");
    // The status text is set even when no change is pending; in that case passwordChangeConfirmed
    // does nothing.
    if (found.passwordChanged) passwordChangeConfirmed();
    if (found.factoryReset) host_.setStatusText(1, u" Настройки модуля приведены к заводским");
    if (found.factoryReset) factoryResetConfirmed();
    // The acknowledgement is credited to the serial line; acknowledgeWrite drops it unless the
    // head job went out there.
    if (found.writeAcknowledged) acknowledgeWrite(LinkTransport::Serial);
    log_.append(Memo::Memo1, "--read--");
    log_.append(Memo::Memo1, std::to_string(count));
    log_.append(Memo::Memo1, passText);
}

void ModuleLink::startWrite() {
    // The step is reset only when no job is in flight. Queuing more jobs while the head awaits its
    // acknowledgement therefore does not resend the head.
    if (!headSentVia_ || jobs_.empty()) state_.writeStep = WriteStep::Send;
}

void ModuleLink::queuePartitionStateReset() {
    QueuePartitionStateReset(WriteTarget{config_, jobs_, &log_});
    startWrite();
}

void ModuleLink::acknowledgeWrite(LinkTransport via) {
    // A "~W=" on the wrong transport, or with no frame on its way, is logged and dropped. A late
    // answer to a timed-out frame is dropped the same way, because time-outs clear headSentVia_.
    if (headSentVia_ != via) {
        log_.append(Memo::Memo1, std::string("Ack^ ignored: no frame on its way on the ") +
                                     (via == LinkTransport::Serial ? "serial line" : "remote connection"));
        return;
    }
    state_.writeStep = WriteStep::Acknowledged;
    // Without pacing, the job is only marked here; the next runWriteStep completes it and sends
    // the following one.
    if (!ackPaced_) return;
    // What the next write step would do, now: the job is done, the next one goes out.
    CompleteWriteJob();
    state_.writeCountdown = kWriteCountdown;
    if (!jobs_.empty() && state_.writeStep == WriteStep::Send) sendHeadJob();
}

void ModuleLink::stopWrite() {
    if (jobs_.empty()) return;
    log_.append(Memo::Memo1, "Wr^ module connection changed: write stopped");
    // Unlike cancelWrite, this shows the no-answer warning and the write-error status.
    failWrite(Ending::ModuleChanged);
}

void ModuleLink::cancelWrite() {
    if (jobs_.empty()) return;
    log_.append(Memo::Memo1, "Wr^ write interrupted");
    LinkOutcome outcome = endWrite(Ending::Interrupted);
    host_.writeEnded(outcome);
}

// The outcome lists the acknowledged jobs first, then every job still queued, each unacknowledged.
// Clearing headSentVia_ makes any acknowledgement that arrives later go unused.
LinkOutcome ModuleLink::endWrite(Ending ending) {
    LinkOutcome outcome;
    outcome.ending = ending;
    // Exchanging leaves the acknowledged list empty for the next write.
    outcome.jobs = std::exchange(acknowledgedJobs_, {});
    for (int i = 0; i < jobs_.count(); ++i) {
        const WriteJob& job = jobs_.at(i);
        // The head job carried what was sent, if it went out; the others what
        // they would have sent.
        if (i == 0 && headBytes_) {
            outcome.jobs.push_back({job.address, *headBytes_, false});
            continue;
        }
        outcome.jobs.push_back({job.address, bytesOf(job), false});
    }
    headSentVia_.reset();
    headBytes_.reset();
    state_.writeRetries = 0;
    jobs_.clear();
    return outcome;
}

std::vector<std::uint8_t> ModuleLink::bytesOf(const WriteJob& job) const {
    // The range is clamped to the image: an address at or past the image's end gives no bytes.
    const std::size_t start = std::min<std::size_t>(job.address, kImageSize);
    const std::size_t n = std::min<std::size_t>(job.length, kImageSize - start);
    return {config_.begin() + long(start), config_.begin() + long(start + n)};
}

void ModuleLink::engineTick() {
    // A write takes the tick when it times out or completes a job. Otherwise a read step may run
    // in the same tick.
    if (!jobs_.empty() && runWriteStep()) return;
    if (state_.readActive) runReadStep();
}

bool ModuleLink::runWriteStep() {
    // Only the countdown restarted after a time-out is doubled for the remote connection; a
    // completed job restarts it at kWriteCountdown.
    const int m = host_.serverActive() ? 2 : 1;
    // Because the decrement comes first, a countdown of 30 times out on the 30th tick.
    if (--state_.writeCountdown < 1) {
        state_.writeCountdown = m * kWriteCountdown;
        HandleWriteTimeout();
        return true;
    }
    log_.append(Memo::Memo3, "Wr_counter " + std::to_string(jobs_.count()));
    log_.append(Memo::Memo3, "Wr_step " + std::to_string(int(state_.writeStep)));
    // The last two hyphens blink with the countdown's parity.
    const int blink = state_.writeCountdown % 2 != 0 ? 1 : 0;
    host_.setStatusText(1, u" Запись данных " + std::u16string(std::size_t(2 * (jobs_.count() + blink)), u'-'));
    if (state_.writeStep == WriteStep::Send) sendHeadJob();
    // In the unpaced mode, acknowledgeWrite sets Acknowledged, and the completion happens here on
    // the following tick.
    if (state_.writeStep == WriteStep::Acknowledged) {
        CompleteWriteJob();
        state_.writeCountdown = kWriteCountdown;
        return true;
    }
    return false;
}

void ModuleLink::sendHeadJob() {
    // Await is set before sending, so a frame that did not go out waits for the countdown and is
    // sent again through HandleWriteTimeout.
    state_.writeStep = WriteStep::Await;
    headSentVia_ = SendWriteJob(jobs_.head().address, jobs_.head().length);
    // The bytes are snapshotted at send time, so later edits to ConfigImage do not change what the
    // outcome reports for this job.
    if (headSentVia_) headBytes_ = bytesOf(jobs_.head());
}

void ModuleLink::CompleteWriteJob() {
    state_.writeRetries = 0;
    headSentVia_.reset();
    if (!jobs_.empty())
        acknowledgedJobs_.push_back({jobs_.head().address, headBytes_.value_or(bytesOf(jobs_.head())), true});
    headBytes_.reset();
    // The last job, or an empty list, ends the write with the default ending Done.
    if (jobs_.count() <= 1) {
        host_.setStatusText(1, u" Запись данных завершена");
        jobs_.clear();
        LinkOutcome outcome;
        outcome.jobs = std::exchange(acknowledgedJobs_, {});
        outcome.text = u" Запись данных завершена";
        host_.writeEnded(outcome);
        return;
    }
    jobs_.removeHead();
    state_.writeStep = WriteStep::Send;
}

// Retries count per job, because CompleteWriteJob resets them. Once the transport's attempt limit
// is reached, the whole write fails and the unsent jobs go into the outcome.
void ModuleLink::HandleWriteTimeout() {
    const int limit = host_.serverActive() ? kRemoteWriteAttempts : kSerialWriteAttempts;
    // Forgetting the transport means an acknowledgement of the timed-out frame, arriving later, is
    // ignored.
    headSentVia_.reset();
    headBytes_.reset();
    if (++state_.writeRetries < limit) {
        state_.writeStep = WriteStep::Send;
        return;
    }
    failWrite(Ending::WriteFailed);
}

void ModuleLink::failWrite(Ending ending) {
    LinkOutcome outcome = endWrite(ending);
    outcome.text = kNoAnswer;
    host_.setStatusText(1, u" Ошибка записи данных");
    host_.showWarning(kNoAnswer, u" Ошибка записи данных");
    host_.writeEnded(outcome);
}

// Returns the transport the frame went out on. It returns nothing when a remote frame was too long
// or could not be sent. On serial it always returns Serial.
std::optional<LinkTransport> ModuleLink::SendWriteJob(std::uint16_t address, std::uint8_t length) {
    // A job never reaches past the image (the job list refuses such jobs); the
    // clamp keeps this public entry point as safe.
    const std::size_t n = std::min<std::size_t>(length, kImageSize - std::min<std::size_t>(address, kImageSize));
    const std::span<const std::uint8_t> data(config_.data() + std::min<std::size_t>(address, kImageSize), n);
    // The split address bytes only feed the log line below.
    const std::uint8_t high = std::uint8_t(address >> 8);
    const std::uint8_t low = std::uint8_t(address & 0xFF);

    std::optional<LinkTransport> sentVia;
    if (host_.serverActive()) {
        if (n > kRemotePayloadMax) {
            // One remote frame carries 120 bytes; cutting the job would report
            // bytes written that never left. The time-outs report the failure.
            log_.append(Memo::Memo1,
                        "SendWr " + std::to_string(address) + " too long: " + std::to_string(n) + " bytes not sent");
        } else {
            if (sendRemote(RemoteFrame(remoteObjectNumber_, 'W', address, std::uint8_t(n), data),
                           "SendWr " + std::to_string(address)))
                sentVia = LinkTransport::Remote;
        }
    } else {
        // The serial write's result is not examined: a lost frame shows up as
        // a missing answer.
        serial_.write(WriteFrame(address, data));
        sentVia = LinkTransport::Serial;
    }
    log_.append(Memo::Memo3, "Wr_JOB_adress " + std::to_string(high) + " " + std::to_string(low));
    log_.append(Memo::Memo3, "Wr_JOB_adress_ " + std::to_string(address));
    return sentVia;
}

bool ModuleLink::sendRemote(const Frame& frame, const std::string& trace) {
    const bool sent = host_.sendRemoteFrame(frame);
    log_.append(Memo::Memo1, trace);
    // Byte 7 of a remote frame is its payload checksum.
    log_.append(Memo::Memo1, "SendCrc " + hex2(frame[7]));
    if (!sent) log_.append(Memo::Memo1, "NoConnect^ frame not sent");
    return sent;
}

void ModuleLink::SendReadRequest(std::uint16_t address, std::uint8_t count) {
    serial_.write(ReadRequestFrame(address, count));
}

// On a port failure, the read reports PortError together with the open result and never becomes
// active.
bool ModuleLink::startSerialRead() {
    if (!OpenModulePort()) {
        host_.readEnded({Ending::PortError, lastOpen_, {}, PortErrorText(lastOpen_)});
        return false;
    }
    state_.readTicks = 0;
    state_.readActive = true;
    state_.blockIndex = 0;
    state_.awaitingBlock = false;
    state_.blockPos = 0;
    state_.readRetries = 0;
    state_.capturing = false;
    passEndedInSemicolon_ = false;
    // A read replaces both images: an answer to an earlier change must not
    // put its password into the new ones.
    pendingPassword_.reset();
    host_.serialReadStarted();
    // Filling with 0xFF leaves any block that never arrives as 0xFF.
    readImage_->fill(0xFF);
    if (ackPaced_) {
        // In paced mode the first block is asked for at once; later blocks are asked for as each
        // block ends in receivePass.
        state_.readTicks = 1;  // the tick the first request would have gone on
        askNextBlock();
    }
    return true;
}

void ModuleLink::runReadStep() {
    // readTicks is not reset when a block ends, so the budget covers the whole read. After
    // kReadAttempts expiries the read fails.
    if (++state_.readTicks > kReadTimeoutTicks) {
        if (++state_.readRetries >= kReadAttempts) {
            state_.readTicks = 0;
            state_.readRetries = 0;
            FailRead();
            return;
        }
        // The whole read shares one 20-tick budget; on its expiry the current
        // block is asked again and refilled from its first byte.
        state_.readTicks = 0;
        // Clearing awaitingBlock makes the next tick ask for the same block again, since
        // blockIndex is unchanged.
        state_.awaitingBlock = false;
        state_.capturing = false;
        state_.blockPos = 0;
        return;
    }
    // A block still in progress waits. Once receivePass has ended it, the next tick asks for the
    // following block.
    if (state_.awaitingBlock) return;
    askNextBlock();
}

void ModuleLink::askNextBlock() {
    // blockIndex counts the blocks received, so it is also the block to ask for next. The status
    // shows two asterisks per block already in.
    state_.awaitingBlock = true;
    const std::string mark = "----------" + std::to_string(state_.blockIndex);
    log_.append(Memo::Memo1, mark);
    log_.append(Memo::Memo2, mark);
    host_.setStatusText(1, u" Чтение данных " + std::u16string(std::size_t(2 * state_.blockIndex), u'*'));

    // The check runs as soon as block 0 is in and before block 1 is requested. A refusal stops the
    // read there.
    if (state_.blockIndex == 1) {
        if (const auto refusal = CheckFirstBlock(*readImage_, state_.ReadPassword)) {
            host_.setStatusText(1, refusal->text);
            state_.readActive = state_.awaitingBlock = state_.capturing = false;
            host_.readEnded(*refusal);
            return;
        }
    }
    // When blockIndex reaches kBlockCount, no request goes out and the read completes.
    if (state_.blockIndex < kBlockCount) {
        SendReadRequest(std::uint16_t(state_.blockIndex * kBlockSize), kBlockSize);
        return;
    }
    completeRead();
}

void ModuleLink::completeRead() {
    host_.setStatusText(1, u" Чтение данных завершено");
    state_.readActive = false;
    state_.awaitingBlock = false;
    state_.readTicks = 0;
    log_.clear(Memo::Memo2);
    // Memo2's per-byte hex trace is replaced by a dump of the first 1000 image bytes, each shown
    // with its address.
    for (unsigned a = 0; a < 1000; ++a) log_.append(Memo::Memo2, hex4(a) + " : " + hex2((*readImage_)[a]));
    host_.readEnded({Ending::Done, PortOpenResult::Ok, {}, u" Чтение данных завершено"});
}

void ModuleLink::FailRead() {
    state_.readActive = false;
    state_.awaitingBlock = false;
    state_.capturing = false;
    // Capturing is cleared together with the other read flags, so no late bytes go into the image.
    host_.showWarning(kNoAnswer, u" Ошибка чтения данных");
    host_.readEnded({Ending::NoAnswer, PortOpenResult::Ok, {}, kNoAnswer});
}

PasswordInput ModuleLink::sendPasswordChange(std::u16string_view current, std::u16string_view new1,
                                             std::u16string_view new2) {
    // Clearing the status first means an input that ends silently leaves the panel empty.
    host_.setStatusText(1, u"");
    const PasswordChange change = ParsePasswordChange(current, new1, new2);
    if (change.input == PasswordInput::Silent) return change.input;
    // ReadPassword takes the parsed current value even when the input is then rejected.
    state_.ReadPassword = change.current;
    if (change.input == PasswordInput::InputError) {
        host_.setStatusText(1, u"!!! Ошибка ввода данных");
        host_.passwordChangeEnded({Ending::InputError, PortOpenResult::Ok, {}, u"!!! Ошибка ввода данных"});
        return change.input;
    }
    if (host_.serverActive()) {
        const std::uint8_t payload[] = {std::uint8_t(change.current >> 8), std::uint8_t(change.current & 0xFF),
                                        std::uint8_t(change.next >> 8), std::uint8_t(change.next & 0xFF)};
        sendRemote(RemoteFrame(remoteObjectNumber_, 'P', 0, 0, payload), "SendPSW ");
    } else {
        serial_.write(PasswordFrame(change.current, change.next));
    }
    // The change is marked pending whether or not a frame went out. Only a "PSSW" marker seen in
    // receivePass confirms it.
    pendingPassword_ = change.next;
    return change.input;
}

void ModuleLink::passwordChangeConfirmed() {
    if (!pendingPassword_) return;
    const std::uint16_t password = *pendingPassword_;
    pendingPassword_.reset();
    // The new password is written big-endian into both images: a later write of ConfigImage
    // carries it, and the next read's first-block check compares against it.
    for (Image* image : {&received_, &config_}) {
        (*image)[mem::ReadPassword.address] = std::uint8_t(password >> 8);
        (*image)[mem::ReadPassword.address + 1] = std::uint8_t(password & 0xFF);
    }
    state_.ReadPassword = password;
    host_.passwordChangeEnded({Ending::Done, PortOpenResult::Ok, {}, u" Пароль на чтение изменён"});
}

void ModuleLink::passwordChangeRefused() {
    // Acts only while a change is pending; it reports Refused and drops the pending value.
    if (!pendingPassword_) return;
    pendingPassword_.reset();
    host_.passwordChangeEnded({Ending::Refused, PortOpenResult::Ok, {}, u" !!!ОШИБКА изменения пароля"});
}

void ModuleLink::factoryResetConfirmed() {
    // A "KILL" seen with no reset pending is ignored.
    if (!resetPending_) return;
    resetPending_ = false;
    host_.factoryResetEnded({Ending::Done, PortOpenResult::Ok, {}, u" Настройки модуля приведены к заводским"});
}

void ModuleLink::sendFactoryReset() {
    if (host_.serverActive()) {
        // An empty payload gives checksum 0 and an all-zero payload area.
        sendRemote(RemoteFrame(remoteObjectNumber_, 'K', 0, 0, {}), "SendPSW ");
    } else {
        serial_.write(ResetFrame());
    }
    // The reset is marked pending even when the frame could not be sent.
    resetPending_ = true;
    host_.setStatusText(1, u" Сброс настроек ожидание ");
}
