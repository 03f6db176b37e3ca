// SPDX-License-Identifier: MIT
// The desktop's speech service: speech-dispatcher, reached through its
// client library libspeechd, which is opened only when speech is.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <memory>
#include <string>

namespace dl::platform {

// How long the service may take to answer when it is opened: a running
// speech-dispatcher answers at once, one that is stopped or hung never does.
inline constexpr std::chrono::milliseconds speech_service_open_bound{500};
// How long, once it is open, it may take to answer any one request before it
// counts as gone for the rest of the game.
inline constexpr std::chrono::milliseconds speech_service_reply_bound{200};
// How long starting the service may take before the start counts as failed
// and what was started is ended. speech-dispatcher returns from its start
// once it listens, after it has started each of its speech synthesisers,
// which takes a moment; the bound leaves a slow machine's cold start ample
// room, and costs a player whose service hangs on start these seconds once,
// as the game starts.
inline constexpr std::chrono::seconds speech_service_start_bound{5};

// Opens the speech service that SPEECHD_ADDRESS names, or the user's own
// (unix_socket:$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock), as the
// client "driftlantern". Where no service runs at the user's own socket it
// starts one as every client of libspeechd does (speech-dispatcher, or the
// program SPEECHD_CMD names, with `--spawn`), within the start bound; one
// that SPEECHD_ADDRESS names is never started. Throws SpeechUnavailable with
// one reason when the library will not load or lacks a function, or no
// service answers within the open bound. The texts said to
// the output reach the service in order on a thread of its own, so `say`
// never waits for the service; once the service stops answering or goes
// away, what is said is dropped and the game plays on.
std::unique_ptr<SpeechOutput> open_speech_service(const std::string& library = "libspeechd.so.2");

} // namespace dl::platform
