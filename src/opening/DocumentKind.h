#pragma once

#include <cstdint>

/// The two kinds of opening document: a sales bill for a receivable, an
/// advance receipt for an advance.
enum class DocumentKind : std::uint8_t { Bill, Receipt };
