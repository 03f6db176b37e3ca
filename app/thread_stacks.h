// SPDX-License-Identifier: MIT
// Stacks the game chooses itself, whatever RLIMIT_STACK says: glibc sizes
// every new thread's stack from that limit, so a small one (ulimit -s 64)
// left the font lookup overrunning its stack inside fontconfig, and a large
// one costs each thread as much address space. The default attributes of
// the process are set, not each thread's own: std::thread and std::async
// take no attributes, and the threads that SDL, FluidSynth and the sound
// server's client start take the default too.
#pragma once

#include <cstddef>

namespace dl::app {

// What any thread of the game's, or of the libraries it starts, may need:
// fontconfig's configuration parser, the decoders, the synthesiser loading
// an SF3 soundfont, the sound server's client. All of them ran in 128 KiB
// and fontconfig overran 64 KiB; a mebibyte leaves room for libraries that
// take more, and the sanitizers' larger frames.
inline constexpr std::size_t thread_stack_size = std::size_t{1} << 20;
// What the main thread needs, which the limit alone sizes (with the
// program's arguments and environment in it): it played to the room in
// 32 KiB and not in 16.
inline constexpr std::size_t least_main_stack = std::size_t{64} << 10;

// Throws std::runtime_error with the player's line when RLIMIT_STACK leaves
// the main thread less than least_main_stack; then makes thread_stack_size
// every later thread's stack, std::thread's, std::async's and those the
// libraries start alike. Call it before any thread starts.
void give_threads_their_stacks();

// The C library's memory pools that threads allocate from. Each pool beyond
// the first reserves 64 MiB of address space, and how many the threads made
// depended on how their allocations met: the address space the game needed
// varied by more than a hundred MiB from run to run. Two pools serve the
// game's few threads. Call it before any thread starts.
inline constexpr int memory_pools = 2;
void share_memory_pools();

} // namespace dl::app
