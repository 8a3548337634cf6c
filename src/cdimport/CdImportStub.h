#pragma once
// Stand-in for the audio CD import until it is built: it refuses during a batch and otherwise does nothing yet.

namespace globalFunctions {

void Process_AudioCD();

} // namespace globalFunctions
