#pragma once

// Called once at start-up by a test binary whose tests are about the process itself (the libraries
// it has loaded, the threads it has started): however the binary is run, whole or shuffled, each
// of its tests then runs in a process of its own, so none meets what an earlier one left. Returns
// true, so that a file can call it as it initialises a constant.
bool runEachTestInAProcessOfItsOwn();
