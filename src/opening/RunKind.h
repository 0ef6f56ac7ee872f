#pragma once

/// The two runs over the customer list: the posting that writes the opening
/// documents, and the check that rehearses it and leaves nothing behind.
/// The window names them by its buttons' captions.
enum class RunKind { Posting, Check };
