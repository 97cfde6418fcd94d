#pragma once

#include "runtime/NumberSettings.h"
#include "runtime/forms/Picture.h"

#include <memory>
#include <string>

namespace lw {

class frmMain;

// A monitor window filled by its own load and sampler from a made-up adapter with steady traffic,
// in a runtime of its own without a toolkit: it takes no adapter number from the program, reads
// no real table and never appears on the screen. The window stays valid as long as the returned
// pointer (which also owns everything the window refers to).
struct SampleMonitor {
    std::shared_ptr<frmMain> window;
    // The parts of the window's caption, as its load wrote them.
    std::string address;
    std::string type;
    std::string status;
    std::string time;
};

SampleMonitor makeSampleMonitor(const NumberSettings& numbers);

} // namespace lw
