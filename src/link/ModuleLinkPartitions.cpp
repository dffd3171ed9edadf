// Kept apart from ModuleLink.cpp so that programs which never clear the
// partition states do not need the page-write stores linked in.
#include "image/PageWrites.h"
#include "link/ModuleLink.h"

void ModuleLink::queuePartitionStateReset() {
    QueuePartitionStateReset(WriteTarget{config_, jobs_, &log_});
    startWrite();
}
