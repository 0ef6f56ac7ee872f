#pragma once

namespace sql {

/// Lets the client library end its work (the embedded engine flushes and
/// closes its files); call once at the end of the program, after every
/// connection has closed.
void shutdownClientLibrary();

} // namespace sql
