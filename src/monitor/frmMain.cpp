#include "monitor/frmMain.h"

#include "monitor/Placement.h"
#include "runtime/FixedText.h"
#include "runtime/Trace.h"
#include "runtime/ValueFormat.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace lw {

namespace {

using forms::Alignment;
using forms::Color;
using forms::Font;
using forms::SystemColor;
using forms::TwipsRect;

constexpr int kHistoryLength = 5;
// The two total labels start where "From" and "To" end and reach a little under the error
// counts, whose figures are right-aligned: a total of a petabyte and an increase at 10 Gbit/s,
// set apart, take 36 characters of the figures' font, 5 pixels each at 96 DPI where a desktop
// rounds glyph advances to whole pixels.
constexpr int kFiguresLeft = 435;
constexpr int kFiguresWidth = 2700;
// Ticks with traffic that a rise in the adapter count may wait for an idle tick; the next one
// hands it over anyway, so a busy adapter cannot keep a new one without a window.
constexpr int kRiseWaitTicks = 5;

const Font kSansSerif{"MS Sans Serif", 8.25, false};
const Font kSansSerifBold{"MS Sans Serif", 8.25, true};
const Font kTerminal{"Terminal", 6, true};

constexpr Color kYellow = Color::rgb(255, 255, 0);
constexpr Color kGreen = Color::rgb(0, 255, 0);
constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kCyan = Color::rgb(0, 255, 255);
constexpr Color kWhite = Color::rgb(255, 255, 255);

constexpr std::string_view kShrinkTip = "Click here to shrink display";
constexpr std::string_view kFullTip = "Click here for a full display";

void placeLabel(forms::Label& label, TwipsRect where, Color text, const Font* font,
                Alignment alignment, std::string caption) {
    label.setGeometry(where);
    label.setForeColor(text);
    if (font != nullptr) {
        label.setFont(*font);
    }
    label.setAlignment(alignment);
    label.setCaption(std::move(caption));
}

void placeList(forms::ListBox& list, TwipsRect where) {
    list.setGeometry(where);
    list.setBackColor(Color::system(SystemColor::Window));
    list.setForeColor(Color::system(SystemColor::WindowText));
    list.setFont(kSansSerif);
}

} // namespace

frmMain::frmMain(MonitorContext& context)
    : forms::Form(context.runtime, "frmMain"), fraInfo(*this, "fraInfo"),
      Label7(*this, "Label7", &fraInfo), lblBytesReceived(*this, "lblBytesReceived", &fraInfo),
      lblErrRCV(*this, "lblErrRCV", &fraInfo), lblBytesSend(*this, "lblBytesSend", &fraInfo),
      lblBytesSends(*this, "lblBytesSends", &fraInfo), lblErrSND(*this, "lblErrSND", &fraInfo),
      lblUnkProtocols(*this, "lblUnkProtocols", &fraInfo), Label2(*this, "Label2", &fraInfo),
      Label1(*this, "Label1", &fraInfo), List1(*this, "List1", &fraInfo),
      List2(*this, "List2", &fraInfo), Command2(*this, "Command2"), tmrCount(*this, "tmrCount"),
      mnuContext(*this, "mnuContext"), tmrPlace(*this, "tmrPlace"), context_(context) {
    setCaption(" ");
    auto& window = settings();
    window.closeBox = false;
    window.minimizeBox = false;
    window.maximizeBox = false;
    window.showInTaskbar = false;
    window.stayOnTop = true;
    // A set rebuilt while the user types elsewhere (a VPN connecting) must not take the keyboard.
    window.showWithoutActivating = true;
    setBackColor(Color::system(SystemColor::InactiveCaption));
    setFont(kSansSerifBold);
    setClientSize(5370, 1020);

    fraInfo.setGeometry({0, 0, 5350, 1005});
    fraInfo.setBackColor(Color::system(SystemColor::MenuText));
    fraInfo.setForeColor(Color::rgb(0, 0, 0));
    fraInfo.setFont(kSansSerif);

    placeLabel(Label7, {0, 0, 435, 195}, kYellow, &kSansSerif, Alignment::Left, "From");
    placeLabel(lblBytesReceived, {kFiguresLeft, 50, kFiguresWidth, 195}, kGreen, &kTerminal,
               Alignment::Right, "0");
    placeLabel(lblErrRCV, {3090, 50, 495, 195}, kRed, &kTerminal, Alignment::Right, "0");
    placeLabel(lblBytesSend, {0, 240, 435, 195}, kYellow, &kSansSerif, Alignment::Left, "To");
    placeLabel(lblBytesSends, {kFiguresLeft, 290, kFiguresWidth, 195}, kGreen, &kTerminal,
               Alignment::Right, "0");
    placeLabel(lblErrSND, {3090, 290, 495, 195}, kRed, &kTerminal, Alignment::Right, "0");
    placeLabel(lblUnkProtocols, {20, 520, 415, 195}, kRed, &kTerminal, Alignment::Left, "0");
    placeLabel(Label2, {480, 520, 2235, 255}, kCyan, &kTerminal, Alignment::Right, "0");
    placeLabel(Label1, {0, 795, 3600, 255}, kWhite, nullptr, Alignment::Right, "");
    placeList(List1, {3600, 0, 1600, 1005});
    // Wider than what the frame leaves in view: only its left 165 twips show.
    placeList(List2, {5185, 0, 187, 1005});

    // Screen readers read each value label's text, the value, and its description, what it is.
    lblBytesReceived.setAccessibleDescription("Bytes received");
    lblBytesSends.setAccessibleDescription("Bytes sent");
    lblErrRCV.setAccessibleDescription("Receive errors");
    lblErrSND.setAccessibleDescription("Send errors");
    lblUnkProtocols.setAccessibleDescription("Received packets of unknown protocols");
    Label2.setAccessibleDescription("Bytes since cleared");
    Label1.setAccessibleDescription("Average rate");
    List1.setAccessibleName("Traffic history");
    List1.setAccessibleDescription("Bytes received and sent at each of the last samples");
    List2.setAccessibleName("Idle seconds");
    List2.setAccessibleDescription("Idle seconds before each sample of the traffic history");

    Command2.setGeometry({3120, 480, 495, 195});
    Command2.setBackColor(kYellow);
    Command2.setCaption("X");
    Command2.setToolTipText("Clear current stats");
    Command2.setAccessibleName("Clear");
    Command2.setAccessibleDescription("Clear current stats");
    Command2.onClick([this] { Command2_Click(); });

    for (forms::Control* display : displayControls()) {
        display->onClick([this] { SetDisplay(""); });
    }

    tmrCount.setInterval(1000);
    tmrCount.setEnabled(false);
    tmrCount.onTimer([this] { tmrCount_Timer(); });

    mnuContext.onPopup([this] { refreshMenu(); });
    tmrPlace.setInterval(500);
    tmrPlace.setEnabled(false);
    tmrPlace.onTimer([this] { rememberPlace(); });
}

frmMain::~frmMain() = default;

std::array<forms::Control*, 8> frmMain::displayControls() {
    return {&fraInfo,          &Label1,       &Label2,        &Label7,
            &lblBytesReceived, &lblBytesSend, &lblBytesSends, &lblUnkProtocols};
}

void frmMain::Form_Load() {
    Test1_ = std::make_unique<clsIPStatistics>(context_.ipHelper, context_.messages);
    Test1_->onAdaptorError([this](std::int16_t error) { Test1_AdaptorError(error); });
    SuccessorPending_ = false;
    TotalSinceClear_ = 0;

    auto& module = context_.module;
    module.AdaptorCounter = checkedAdd<std::int32_t>(module.AdaptorCounter, 1);
    MyAdaptor_ = module.AdaptorCounter;

    const auto cascade = module.CascadeIndex;
    setIndex_ = cascade;
    setTop(checkedAdd<std::int16_t>(1175, checkedMul<std::int16_t>(100, cascade)));
    setLeft(checkedAdd<std::int16_t>(8455, checkedMul<std::int16_t>(50, cascade)));

    SetDisplay("-");

    if (!Test1_->hasReading()) {
        // Without a reading of the tables there is no telling whether this number still exists.
        // Taking it as one above the count would rebuild the set for every failed read, from
        // inside the build that loads this window. The window goes and the set stays; the
        // launcher's watch has the set built again once the tables read.
        trace("lw.monitor", "window of adapter " + decimalText(MyAdaptor_) +
                                " could not read the tables while loading and unloads");
        loadMissedTables_ = true;
        unload();
        return;
    }

    // An adapter number above the count raises AdaptorError in here; its handling unloads this
    // window and asks for the set to be built again (after the build, when one runs), and the
    // runtime then fails this load.
    Test1_->setChoose_Adaptor(module.AdaptorCounter);
    if (!isLoaded()) {
        return;
    }
    Test1_->Update_Adaptors_Stat();
    // A window of the set compares with the count the set was built for: a link that came while
    // the set was being built is then a rise like any other. One loaded outside a build (no set
    // built yet) has only its own count to go by.
    AdaptorsAtLoad_ = static_cast<std::int16_t>(module.MonitorCount > 0 ? module.MonitorCount
                                                                        : Test1_->Found_Adaptors());
    InterfaceAtLoad_ = Test1_->InterfaceIndex();
    AdaptorInterfacesAtLoad_ = Test1_->AdaptorInterfaces();
    identity_ = Test1_->Identity();

    sampleTime_ = formatTimeOfDay(context_.clock.now(), context_.numbers);
    setCaption(linkDescription() + " " + sampleTime_);

    const auto& numbers = context_.numbers;
    lblBytesReceived.setCaption(formatTotalAndIncrease(Test1_->BytesRecieved(), {}, numbers));
    lblBytesSends.setCaption(formatTotalAndIncrease(Test1_->BytesSends(), {}, numbers));
    showErrorCounts();
    // The counters at load are the first previous sample: the first change then shows its
    // increase and counts in the history and the running total, like every later one.
    storePreviousSample();
    sampleElapsed_ = context_.clock.elapsed();
    placeAtLoad();

    if (!showsAddress(Test1_->Local_IP())) {
        // Loaded but never shown, and never sampled.
        return;
    }
    StartCounting();
    if (!isLoaded()) {
        return;
    }
    applyPreferences();
    show();
    // Shown without activation, it gets no activation event to restack it on.
    keepOnTop();
}

bool frmMain::showsAddress(std::string_view localIp) {
    // "127.0.0.12" is hidden too: the test is on the leading characters.
    return !localIp.starts_with("127.0.0.1") && !localIp.starts_with("0.0.0.0") &&
           !trimSpaces(std::string(localIp)).empty();
}

void frmMain::StartCounting() {
    Test1_->setChoose_Adaptor(MyAdaptor_);
    if (!isLoaded()) {
        return;
    }
    Test1_->Update_Adaptors_Stat();
    tmrCount.setEnabled(true);
}

void frmMain::Form_Activate() {
    keepOnTop();
}

void frmMain::Form_Unload(int& /*cancel*/) {
    if (tmrPlace.Enabled()) {
        rememberPlace();
    }
    // Should the set be rebuilt, the window of the same adapter goes on from here.
    if (Test1_ && !identity_.empty()) {
        context_.handOver[identity_] = figures();
    }
    Test1_.reset();
    if (SuccessorPending_ && Successor_) {
        Successor_->unload();
    }
}

void frmMain::SetDisplay(const std::string& mode) {
    std::string_view tip = kShrinkTip;
    if (mode.empty()) {
        // A move still to be written belongs to the mode it was made in.
        if (tmrPlace.Enabled()) {
            rememberPlace();
        }
        // Decided by what this routine last set rather than by the outer height, which depends
        // on the frame the window manager adds: every click must alternate.
        if (display_ == Display::Full) {
            setHeight(kCompactHeight);
            setWidth(kCompactWidth);
            display_ = Display::Compact;
            const forms::TwipsRect place = compactPlace();
            setTop(place.top);
            setLeft(place.left);
            tip = kFullTip;
        } else {
            setHeight(kFullHeight);
            setWidth(kFullWidth);
            display_ = Display::Full;
            const forms::TwipsRect place = fullPlace();
            setTop(place.top);
            setLeft(place.left);
        }
        if (!identity_.empty()) {
            context_.memory.rememberCompact(identity_, display_ == Display::Compact);
        }
    }
    for (forms::Control* display : displayControls()) {
        display->setToolTipText(std::string(tip));
    }
}

void frmMain::Command2_Click() {
    List1.Clear();
    List2.Clear();
    TotalSinceClear_ = 0;
    Label1.setCaption("");
    Label2.setCaption("");
    List1.SetFocus();
}

void frmMain::Test1_AdaptorError(std::int16_t ErrorDiscription) {
    if (ErrorDiscription != 1) {
        return;
    }
    const auto keepAlive = weak_from_this().lock();
    tmrCount.setEnabled(false);
    context_.module.AdaptorCounter -= 1;
    if (!letEventsRun()) {
        return;
    }
    unload();
    context_.runtime.DoEvents();
    reloadSet("its adapter number lies above the adapter count");
}

void frmMain::reloadSet(std::string_view why) {
    trace("lw.monitor", "window of adapter " + decimalText(MyAdaptor_) +
                            " has the set rebuilt: " + std::string(why));
    if (const auto launcher = context_.launcher.lock()) {
        launcher->ReloadMe();
    }
}

bool frmMain::letEventsRun() {
    context_.runtime.DoEvents();
    return isLoaded();
}

std::optional<std::int64_t> frmMain::previousReceived() const {
    return previousCounter(lblBytesReceived);
}

std::optional<std::int64_t> frmMain::previousSent() const {
    return previousCounter(lblBytesSends);
}

std::optional<std::int64_t> frmMain::previousCounter(const forms::Label& label) const {
    if (label.Tag().empty()) {
        return std::nullopt;
    }
    return parseInt64(label.Tag(), context_.numbers);
}

void frmMain::storePreviousSample() {
    lblBytesReceived.setTag(decimalText(Test1_->BytesRecieved()));
    lblBytesSends.setTag(decimalText(Test1_->BytesSends()));
}

std::int16_t frmMain::elapsedSeconds() const {
    // From the elapsed clock, not the time of day: midnight, a clock set back or stepped and a
    // sleep of any length all come out as the time that really went by.
    const auto span = context_.clock.elapsed() - sampleElapsed_;
    const long long seconds = (span.count() + 500) / 1000;
    return static_cast<std::int16_t>(
        std::clamp<long long>(seconds, 0, std::numeric_limits<std::int16_t>::max()));
}

void frmMain::tmrCount_Timer() {
    if (!isLoaded() || !Test1_) {
        return;
    }
    const auto keepAlive = weak_from_this().lock();
    if (context_.fullScreen != nullptr) {
        // Where no event tells of full-screen windows, the ticks look; its handler restacks the
        // windows and may run any of them, but never unloads one.
        context_.fullScreen->poll();
    }
    try {
        sample();
    } catch (const std::exception& failure) {
        // A failing sample takes its window away without a word to the user; the trace says why.
        trace("lw.monitor", "window of adapter " + decimalText(MyAdaptor_) +
                                " unloads after a failed sample: " + failure.what());
        unload();
    }
}

// One tick. It ends in one of these ways: the adapters changed and the window hands the change
// over to the launcher (whose rebuild usually unloads it); the adapter was idle, and an old
// history may be cleared; or a sample: totals, increases, history, rate, running total and
// caption are renewed. Any failure on the way unloads the window (tmrCount_Timer).
void frmMain::sample() {
    const std::int16_t elapsed = elapsedSeconds();
    const auto countBefore = static_cast<std::int16_t>(Test1_->Found_Adaptors());
    const std::int64_t receivedBefore = Test1_->BytesRecieved();
    const std::int64_t sentBefore = Test1_->BytesSends();
    const bool adaptorsRose = adaptorsAboveLoad(); // as the previous refresh found them

    Test1_->setChoose_Adaptor(MyAdaptor_);
    if (!isLoaded()) {
        return;
    }
    Test1_->Update_Adaptors_Stat();

    // Numbers go by the links that have an address, in index order. When the refresh has no
    // record for this window's number (its link went) or the number now means another link, the
    // fresh figures are not this adapter's: rebuild before anything is written.
    const std::uint32_t interfaceNow = Test1_->InterfaceIndex();
    if (interfaceNow == 0 || (InterfaceAtLoad_ != 0 && interfaceNow != InterfaceAtLoad_)) {
        handOverAdaptorRise("its link went or its number now means another link");
        return;
    }

    // A rise, or adapters replaced while their count stayed, is handed over on an idle tick, so
    // traffic is not cut short; but once this tick's refresh has shown it on a few ticks in a
    // row, the next tick hands it over, busy or not.
    const bool riseWaitedOut = adaptorsRose && riseTicks_ >= kRiseWaitTicks;
    riseTicks_ = adaptorsAboveLoad() ? riseTicks_ + 1 : 0;
    const bool idle =
        Test1_->BytesRecieved() == receivedBefore && Test1_->BytesSends() == sentBefore;
    if (adaptorsRose && (idle || riseWaitedOut) &&
        !handOverAdaptorRise("the adapters rose or were replaced")) {
        return;
    }

    // A link can go down, or change its address, without a byte moving: what the caption says of
    // it and the error counts follow every refresh, and the caption keeps the last sample's time.
    setCaption(linkDescription() + " " + sampleTime_);
    showErrorCounts();

    if (idle) {
        if (elapsed > 10) {
            List1.Clear();
            List2.Clear();
            Label1.setCaption("");
        }
        return;
    }

    if (countBefore < AdaptorsAtLoad_ && !handOverAdaptorFall()) {
        return;
    }

    const auto received = previousReceived();
    const auto sent = previousSent();
    showDirection(lblBytesReceived, Test1_->BytesRecieved(), received);
    showDirection(lblBytesSends, Test1_->BytesSends(), sent);
    if (received && sent) {
        extendHistory(elapsed, *received, *sent);
    }

    storePreviousSample();
}

std::string frmMain::linkDescription() const {
    return Test1_->Local_IP() + " " + Test1_->Interface_Type() + " " + Test1_->OperationStatus();
}

void frmMain::showErrorCounts() {
    lblErrRCV.setCaption(decimalText(Test1_->ErrorPacketsRcv()));
    lblErrSND.setCaption(decimalText(Test1_->ErrorPacketsSnd()));
    lblUnkProtocols.setCaption(decimalText(Test1_->UnknowProtocolsRvc()));
}

bool frmMain::adaptorsAboveLoad() const {
    // More adapters than at load, or as many but on other links.
    const auto count = static_cast<std::int16_t>(Test1_->Found_Adaptors());
    return count > AdaptorsAtLoad_ ||
           (count == AdaptorsAtLoad_ && Test1_->AdaptorInterfaces() != AdaptorInterfacesAtLoad_);
}

bool frmMain::handOverAdaptorRise(std::string_view why) {
    if (!letEventsRun()) {
        return false;
    }
    Successor_ = std::make_shared<frmMain>(context_);
    SuccessorPending_ = true;
    if (!letEventsRun()) {
        return false;
    }
    reloadSet(why);
    return isLoaded();
}

bool frmMain::handOverAdaptorFall() {
    if (!letEventsRun()) {
        return false;
    }
    const auto successor = std::make_shared<frmMain>(context_);
    Successor_ = successor;
    SuccessorPending_ = true;
    // Its load takes the next adapter number. When that lies above the count, its adapter error
    // has rebuilt the set already, and the failed load ends this tick.
    successor->show();
    if (!isLoaded() || !letEventsRun()) {
        return false;
    }
    if (const auto launcher = context_.launcher.lock()) {
        SpareMenu_ = launcher->newSpareLauncher();
    }
    if (!letEventsRun()) {
        return false;
    }
    // The set no longer matches the adapters: build it again and keep the launcher, which the
    // program cannot do without. The replacement would only double a window of the new set.
    successor->unload();
    reloadSet("the adapters fell");
    return isLoaded();
}

void frmMain::showDirection(forms::Label& label, std::int64_t fresh,
                            std::optional<std::int64_t> previous) {
    std::optional<std::int64_t> increase;
    if (previous) {
        increase = checkedSub(fresh, *previous);
        TotalSinceClear_ = checkedAdd(TotalSinceClear_, *increase);
    }
    label.setCaption(formatTotalAndIncrease(fresh, increase, context_.numbers));
}

void frmMain::extendHistory(std::int16_t elapsed, std::int64_t previousReceived,
                            std::int64_t previousSent) {
    const auto& numbers = context_.numbers;
    // A pause of more than five seconds starts the history again.
    if (elapsed > 5) {
        List1.Clear();
        List2.Clear();
    }
    const std::int64_t combined = checkedAdd(checkedSub(Test1_->BytesRecieved(), previousReceived),
                                             checkedSub(Test1_->BytesSends(), previousSent));
    const std::string historyText = trimSpaces(formatGrouped(combined, numbers));

    // A tick that comes early after a stalled one can share a rounded second with the sample
    // before it: it was idle for no time, not for less than none.
    const std::string idleText =
        (elapsed <= 1 || List2.ListCount() == 0) ? std::string() : decimalText(elapsed - 1);
    if (List1.ListCount() < kHistoryLength) {
        List1.AddItem(historyText);
        List2.AddItem(idleText);
    } else {
        // The oldest entry goes and the new one becomes the last: each list moves up by one.
        List1.RemoveItem(0);
        List1.AddItem(historyText);
        List2.RemoveItem(0);
        List2.AddItem(idleText);
    }

    // Each entry covers one second plus the idle seconds before it. An empty entry is a
    // combined increase of 0, and entries made within one second can add up to no time at all;
    // neither may take the window down.
    std::int64_t byteSum = 0;
    std::int64_t covered = 0;
    const int entries = std::min(List1.ListCount(), kHistoryLength);
    for (int k = 0; k < entries; ++k) {
        const std::string& bytes = List1.List(k);
        if (!trimSpaces(bytes).empty()) {
            byteSum = checkedAdd(byteSum, parseInt64(bytes, numbers));
        }
        const std::string& idle = List2.List(k);
        covered = checkedAdd<std::int64_t>(
            covered, idle.empty() ? 1 : checkedAdd<std::int64_t>(parseInt64(idle, numbers), 1));
    }
    covered = std::max<std::int64_t>(covered, 1);
    const std::int64_t average =
        toInt64(divide(static_cast<double>(byteSum), static_cast<double>(covered)));
    const double kilobits = static_cast<double>(checkedMul<std::int64_t>(average, 8)) / 1000.0;
    Label1.setCaption("(Last " + decimalText(covered) + " seconds) " +
                      formatFixed2(kilobits, numbers));
    Label2.setCaption(formatGrouped(TotalSinceClear_, numbers));

    // The caption names the adapter again and ends with the time of this sample, which the next
    // ticks read back.
    sampleTime_ = formatTimeOfDay(context_.clock.now(), numbers);
    setCaption(linkDescription() + " " + sampleTime_);
    sampleElapsed_ = context_.clock.elapsed();
}

} // namespace lw
