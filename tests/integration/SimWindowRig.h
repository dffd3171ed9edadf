#pragma once
// The main window on COM1 of the simulated module, its program directory the
// simulator's, with the side files the program ships. Its timers do not run:
// the test ticks them through the line's exchange.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "SimSerialLine.h"
#include "app/MainWindow.h"

class SimWindowRig {
public:
    // Copies the side files, starts the simulator with `simArguments` and opens
    // the window; `adjust` may change the window's options before it opens.
    // False when a file cannot be copied or the simulator does not come up.
    bool start(const QStringList& simArguments = {}, const std::function<void(MainWindow::Options&)>& adjust = {});

    // Writes a file of the program directory, e.g. the port number before start.
    bool writeProgramFile(const QString& name, const QByteArray& bytes);

    // One tick of each timer as the program runs them: the engine, the
    // module's answer to whatever it sent, the receive pass.
    void tick();
    // Ticks until `done` holds, at most `limit` ticks; true when it held.
    bool runUntil(const std::function<bool()>& done, int limit);
    // A write command answered OK to "Сохранить изменения ?", run until its
    // jobs are done, at most `limit` ticks; true when it ends with
    // "Запись данных завершена".
    bool write(const std::function<void()>& command, int limit);

    SimSerialLine line;
    std::unique_ptr<MainWindow> form;  // destroyed before the line it talks through
};
