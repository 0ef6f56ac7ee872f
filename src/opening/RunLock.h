#pragma once

#include "datamod/PostingLock.h"

#include <QString>

class OpeningObserver;

/// Takes the posting's lock for a run that the person started with the
/// button `button` ("確定開帳", "檢查"); while another workstation holds it,
/// tells the observer, and false.
bool acquireForRun(PostingLock& lock, OpeningObserver& observer, const QString& button);
