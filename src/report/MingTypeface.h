#pragma once

#include <QFont>

/// The program's typeface, for the window and the report alike: the suite's
/// Ming typeface first, then Ming typefaces of this system. The caller sets
/// the size.
QFont mingTypeface();
