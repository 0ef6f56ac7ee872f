#pragma once

#include "datamod/TSimpleDataMod.h"

#include <functional>

/// A lock wait handler of the data module's for as long as the object lives
/// (TSimpleDataMod::setLockWaitHandler); none again after it.
class LockWaitScope final {
public:
    LockWaitScope(TSimpleDataMod& dataModule, std::function<void()> handler)
        : dataModule_(dataModule) {
        dataModule_.setLockWaitHandler(std::move(handler));
    }
    ~LockWaitScope() { dataModule_.setLockWaitHandler({}); }

    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;

private:
    TSimpleDataMod& dataModule_;
};
