#pragma once

#include "opening/RunContext.h"

#include <cstdint>

/// The bill numbers of a posting, drawn from the base date's counter a block
/// at a time: the counter row moves once per block instead of once per bill,
/// so a long run does not pile up versions of the row while its lock keeps
/// garbage collection back. Another window that numbers a bill of the same
/// date meanwhile takes the number after the block. The numbers drawn and
/// not used go back to the date when the object goes, if nobody has drawn
/// after them; a run that dies midway leaves them unused, at most one block.
class RunNumbers final {
public:
    /// Numbers drawn at once, at most: as many as the list has customers
    /// when it has fewer.
    static constexpr int blockSize = 100;

    explicit RunNumbers(const RunContext& context);
    /// Gives the numbers drawn and not taken back to the date
    /// (TSimpleDataMod::giveBackCounters). Where the database cannot be
    /// reached they stay unused, as when a workstation dies midway: the
    /// run's own outcome is what the clerk hears.
    ~RunNumbers();

    RunNumbers(const RunNumbers&) = delete;
    RunNumbers& operator=(const RunNumbers&) = delete;

    /// The next number of the run, drawing a block when none is left.
    QString next();

private:
    const RunContext& context_;
    std::int64_t next_ = 0; ///< the next counter of the drawn block
    std::int64_t end_ = 0;  ///< just past the block's last counter
};
