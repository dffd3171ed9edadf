/*
 * Drives a ModuleLink against the simulator on COM kPort. Each engine tick or outside command is
 * wrapped in the line's exchange, so the receive pass runs only after the answer is in.
 */
#include "SimSerialRig.h"

bool SimSerialRig::start(const QStringList& simArguments, const QByteArray& memory) {
    if (!SimSerialLine::start(kPort, simArguments, memory)) return false;
    link.setPortNumber(kPort);
    return true;
}

void SimSerialRig::tick() {
    exchange(
        [this] {
            link.engineTick();
            ++ticks;
        },
        [this] { link.receivePass(); });
}

void SimSerialRig::command(const std::function<void()>& send) {
    exchange(send, [this] { link.receivePass(); });
}

// done is checked before each tick and once after the last, so a limit of 0 only checks it.
bool SimSerialRig::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        tick();
    }
    return done();
}

bool SimSerialRig::startRead(std::uint16_t password) {
    link.state().ReadPassword = password;
    return link.startSerialRead();
}
