// SPDX-License-Identifier: MIT
// Includes the one header the build names: compiled with a target's include
// folders alone, it shows whether a file of that target may include it.
#include DL_PROBED_HEADER
