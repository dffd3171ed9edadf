#pragma once
// Progress of a read or a write on standard error: on a terminal one bar that
// redraws itself (percentage and the current block or job), otherwise one line
// per step, so a log file reads well.

#include <QString>

class Progress {
public:
    // `terminal`: standard error is a terminal.
    explicit Progress(bool terminal);
    ~Progress();

    // `done` of `total` steps; `step` names the current block or job.
    void update(const QString& what, int done, int total, const QString& step);
    // Ends the bar's line (a terminal) before other text is printed.
    void finish();
    // A line of its own on standard error.
    void note(const QString& text);

private:
    bool terminal_;
    bool barShown_ = false;
    QString lastLine_;
};
