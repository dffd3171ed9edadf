#pragma once
// The module's serial side on a pseudo-terminal: the program opens the slave
// through a COMn symbolic link, the simulator answers on the master.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

class ModuleMemory;
class OutputPacer;
class QSocketNotifier;

struct SerialOptions {
    bool silent = false;        // never answer
    int answerFrom = 1;         // answer a request only from its K-th arrival on
    int wakeAfter = 1;          // ignore the first K-1 frames of the session
    bool garbage = false;       // noise between answers, never holding a marker
    int splitTerminator = 0;    // this many block answers end ";" and CR apart (-1: every one)
    int extraBytes = 0;         // block answers carry this many bytes more than asked
    bool splitAnswers = false;  // the short answers (write, password, reset) in two pieces, the
                                // n-th one cut after byte 1 + n mod (its length - 1)
    bool pace = false;          // 9600 baud
    int exitAfterWrites = 0;    // quit after this many applied writes (0: never)
    int ignoreWriteAt = -1;     // a write to this address is acknowledged but not stored
};

class SerialModule : public QObject {
    Q_OBJECT
public:
    SerialModule(ModuleMemory& memory, const SerialOptions& options, QObject* parent = nullptr);
    ~SerialModule() override;

    // Creates the pseudo-terminal and points `linkPath` at its slave, replacing
    // whatever the link pointed at.
    bool start(const QString& linkPath, QString* error);
    // Removes the link (if it still points at this module's terminal).
    void stop();
    QString slavePath() const { return slavePath_; }

signals:
    void finished();

private:
    void onReadable();
    void parse();
    void handleFrame(const QByteArray& frame);
    void answer(const QByteArray& bytes);
    // A short answer, cut in two when the options say so.
    void answerShort(const QByteArray& bytes);
    void answerBlock(int address, int count);
    void afterWrite();
    QByteArray garbage();

    ModuleMemory& memory_;
    SerialOptions options_;
    int master_ = -1;
    int slave_ = -1;  // held open so the terminal survives the program closing it
    QString slavePath_;
    QString linkPath_;
    QSocketNotifier* notifier_ = nullptr;
    OutputPacer* out_ = nullptr;
    QByteArray inbox_;
    QElapsedTimer incompleteSince_;
    QHash<QByteArray, int> arrivals_;
    int frames_ = 0;
    int requestLineMs_ = 0;  // paced: how long the frame being answered took on the line
    int writes_ = 0;
    int splitsLeft_ = 0;
    int shortAnswers_ = 0;
    QRandomGenerator random_{20261212};
};
