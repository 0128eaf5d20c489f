// A test of a double by its bits.
#pragma once

namespace dd {

// True for a NaN or an infinity of either sign: all eleven exponent bits set.
bool IsNanOrInfinity(double x);

}  // namespace dd
