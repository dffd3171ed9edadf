/*
 * Checks the bounded write-job queue that AddWriteJob fills. Jobs keep their order and each
 * accepted job leaves a trace line. The list stops growing at kMaxWriteJobs, and jobs that do not
 * fit the image are not queued.
 */
#include <QtTest>

#include "image/MemoryMap.h"
#include "image/WriteJobs.h"
#include "support/TestLog.h"

class TestWriteJobs : public QObject {
    Q_OBJECT
private slots:
    void addsInOrderAndTraces() {
        WriteJobList list;
        TestLog log;
        AddWriteJob(list, mem::ObjectNumber.address, 14, &log);
        AddWriteJob(list, mem::IpPort1.address, 19, &log);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(1), (WriteJob{115, 19}));
        // Each accepted job logs "Wr_ADD" with its address under Memo3.
        QCOMPARE(log.of(Memo::Memo3), (std::vector<std::string>{"Wr_ADD 0", "Wr_ADD 115"}));
        list.removeHead();
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.head(), (WriteJob{115, 19}));
    }
    void the513thJobIsDroppedSilently() {
        WriteJobList list;
        TestLog log;
        for (int i = 0; i < kMaxWriteJobs + 1; ++i) AddWriteJob(list, std::uint16_t(i), 1, &log);
        QCOMPARE(list.count(), kMaxWriteJobs);
        // The dropped job writes no log line either, so the log holds exactly kMaxWriteJobs
        // entries.
        QCOMPARE(int(log.lines.size()), kMaxWriteJobs);
        QCOMPARE(list.at(kMaxWriteJobs - 1).address, std::uint16_t(kMaxWriteJobs - 1));
    }
    void jobsOutsideTheImageAreRefused() {
        WriteJobList list;
        // Of a one-byte job at 4095, a two-byte job at the same address and a zero-length job, the
        // list keeps only one.
        AddWriteJob(list, 4095, 1, nullptr);
        AddWriteJob(list, 4095, 2, nullptr);
        AddWriteJob(list, 100, 0, nullptr);
        QCOMPARE(list.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWriteJobs)
#include "tst_writejobs.moc"
