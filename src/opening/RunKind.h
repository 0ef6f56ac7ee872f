#pragma once

/// The runs that hold the posting's lock: the posting that writes the
/// opening documents, the check that rehearses it and leaves nothing
/// behind, and the import that writes the opening balances from a file.
/// The window names them by its buttons' captions.
enum class RunKind { Posting, Check, Import };
