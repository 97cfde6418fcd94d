#pragma once

#include "runtime/forms/Style.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw::forms {

class Control;
class Form;

// What a callout line points at in the sample window: one of its controls, or a stretch of its
// caption (the title bar), counted in characters of Caption().
struct CalloutTarget {
    const Control* control = nullptr;
    std::size_t captionFrom = 0;
    std::size_t captionLength = 0;
};

// A caption drawn into the picture, wrapped inside textArea (twips, picture coordinates), with a
// line to each target. A callout without targets is a caption alone.
struct Callout {
    std::string text;
    TwipsRect textArea;
    std::vector<CalloutTarget> targets;
};

// What the picture shows: a filled-in window that is never loaded where the program can see it,
// and the callouts that explain it. The sample's owner keeps alive whatever the window needs.
struct PictureContent {
    std::shared_ptr<Form> sample;
    std::vector<Callout> callouts;
};

// A form's background picture, drawn from the top left corner of its client area. The model only
// describes it; the binding draws the sample window as the user would see it, with a title bar,
// and the callouts over the form's background, all scaled with the screen's density.
struct Picture {
    int width = 0;  // twips
    int height = 0; // twips
    // Where the sample window's title bar starts, in picture twips.
    int sampleLeft = 0;
    int sampleTop = 0;
    Color lineColor = Color::rgb(0, 160, 0);
    Color textColor = Color::rgb(0, 0, 0);
    Font font;
    // Called when the form loads, so the picture always shows the window as it is built now.
    std::function<PictureContent()> compose;
};

} // namespace lw::forms
