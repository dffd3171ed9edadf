/*
 * Builds a MainWindow whose program directory is the simulator's, copying the side files there
 * first. Its two timers are driven by hand: Timer2Timer is the send step of each exchange and
 * Timer1Timer is the receive step.
 */
#include "SimWindowRig.h"

#include <QDir>
#include <QFile>

#include "widgets/Prompts.h"

bool SimWindowRig::start(const QStringList& simArguments, const std::function<void(MainWindow::Options&)>& adjust) {
    const QDir dir(line.sim.directory());
    for (const char* name : {"paramp", "paramd", "parame"}) {
        if (!QFile::copy(QStringLiteral(SIDE_FILES_DIR "/") + QLatin1String(name), dir.filePath(QLatin1String(name))))
            return false;
    }
    // The side files are already in place before the simulator and window start; the window talks
    // on COM1.
    if (!line.start(1, simArguments)) return false;

    MainWindow::Options o;
    o.serial = &line.serial;
    // With the timers off, only tick() advances the window, so tick counts match the program's.
    o.runTimers = false;
    o.programDirectory = line.sim.directory();
    o.biasMinutes = -180;  // GMT+03:00
    if (adjust) adjust(o);
    form = std::make_unique<MainWindow>(o);
    return true;
}

bool SimWindowRig::writeProgramFile(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(line.sim.directory()).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void SimWindowRig::tick() {
    line.exchange([this] { form->Timer2Timer(); }, [this] { form->Timer1Timer(); });
}

bool SimWindowRig::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        tick();
    }
    return done();
}

bool SimWindowRig::write(const std::function<void()>& command, int limit) {
    // The answer is queued before the command, so the save confirmation it raises is taken as OK.
    // Success needs both an empty job list within limit and the completion text in status panel 1.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    command();
    return runUntil([this] { return form->WriteJobList.empty(); }, limit) &&
           form->statusText(1) == QStringLiteral(" Запись данных завершена");
}
