/*
 * Builds the launcher's background picture: its size, the sample's offset, colours, font, and a
 * compose step run whenever the picture is drawn. Compose builds a sample monitor window and lays
 * a captioned callout over each of its parts. Each callout has a text box in twips and the targets
 * its line points to: whole controls of the window, or stretches of the window's caption. The
 * caption stretches are found by searching for the sample's address, type, status and time in that
 * order.
 */
#include "launcher/LauncherPicture.h"

#include "launcher/SampleMonitor.h"
#include "monitor/frmMain.h"

#include <string>

namespace lw {

namespace {

using forms::Callout;
using forms::CalloutTarget;
using forms::TwipsRect;

// Points a callout at a control as a whole, with no caption stretch.
CalloutTarget on(const forms::Control& control) {
    return {&control, 0, 0};
}

forms::PictureContent compose(const NumberSettings& numbers) {
    SampleMonitor sample = makeSampleMonitor(numbers);
    frmMain& window = *sample.window;
    const std::string& caption = window.Caption();
    // A stretch of the caption, found where the load wrote it; none when it is not there.
    std::size_t searchFrom = 0;
    const auto inCaption = [&](const std::string& part) {
        std::vector<CalloutTarget> targets;
        // An empty part, as when the window had no statistics, gets no target, since finding ""
        // would match at searchFrom.
        const auto at = part.empty() ? std::string::npos : caption.find(part, searchFrom);
        if (at != std::string::npos) {
            targets.push_back({nullptr, at, part.size()});
            searchFrom = at + part.size();
        }
        return targets;
    };

    std::vector<Callout> callouts;
    // These four calls must keep the caption's order, because each search starts after the last
    // match.
    callouts.push_back({"IP address", TwipsRect{700, 90, 1500, 300}, inCaption(sample.address)});
    callouts.push_back(
        {"Connection type", TwipsRect{2000, 420, 1700, 300}, inCaption(sample.type)});
    callouts.push_back({"Status", TwipsRect{3500, 90, 1500, 300}, inCaption(sample.status)});
    callouts.push_back({"Time of the last connection check", TwipsRect{4900, 420, 2800, 300},
                        inCaption(sample.time)});
    callouts.push_back({"Bytes received since the connection opened",
                        TwipsRect{0, 840, 1380, 600},
                        {on(window.lblBytesReceived)}});
    callouts.push_back({"Bytes sent since the connection opened",
                        TwipsRect{0, 1500, 1380, 600},
                        {on(window.lblBytesSends)}});
    callouts.push_back({"Unknown protocols detected",
                        TwipsRect{0, 2200, 1380, 420},
                        {on(window.lblUnkProtocols)}});
    callouts.push_back(
        {"Total bytes since cleared", TwipsRect{0, 2850, 1380, 450}, {on(window.Label2)}});
    callouts.push_back({"Current speed", TwipsRect{1700, 2950, 1500, 300}, {on(window.Label1)}});
    // One callout may point at several controls: here both error labels.
    callouts.push_back({"Lost packets",
                        TwipsRect{3350, 2950, 1300, 300},
                        {on(window.lblErrRCV), on(window.lblErrSND)}});
    callouts.push_back({"Scrolling list of bytes sent and received",
                        TwipsRect{4700, 2700, 1900, 560},
                        {on(window.List1)}});
    callouts.push_back(
        {"Idle time in seconds", TwipsRect{6950, 1350, 1300, 450}, {on(window.List2)}});
    // This callout has no targets.
    callouts.push_back({"... and much more!", TwipsRect{6500, 3200, 1750, 300}, {}});

    // The window pointer also owns the sample's runtime, tables and clock, so moving it in keeps
    // them alive while the content exists.
    return {std::move(sample.window), std::move(callouts)};
}

} // namespace

std::shared_ptr<const forms::Picture> makeLauncherPicture(const NumberSettings& numbers) {
    auto picture = std::make_shared<forms::Picture>();
    picture->width = 8265;
    picture->height = 3585;
    picture->sampleLeft = 1440;
    picture->sampleTop = 900;
    picture->lineColor = forms::Color::rgb(0, 140, 0);
    picture->textColor = forms::Color::rgb(0, 0, 0);
    picture->font = forms::Font{"MS Sans Serif", 8.25, false};
    // Numbers are captured by value, so the step outlives the caller's settings; each call builds
    // a fresh sample.
    picture->compose = [numbers] { return compose(numbers); };
    return picture;
}

} // namespace lw
