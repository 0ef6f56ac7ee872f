/*
 * Tries the lock once and has the observer told only when that fails.
 */
#include "opening/RunLock.h"

#include "opening/OpeningObserver.h"

bool acquireForRun(PostingLock& lock, OpeningObserver& observer, const QString& button) {
    if (lock.acquire())
        return true;
    observer.turnedAway(button);
    return false;
}
