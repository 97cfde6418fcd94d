#pragma once

#include "adapters/clsIPStatistics.h"
#include "monitor/MonitorContext.h"
#include "monitor/MonitorFigures.h"
#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Control.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/Timer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// A monitor window: the traffic of one adapter, sampled once a second. What links one sample to
// the next lives in the window itself (label tags, list texts, TotalSinceClear), so a window can
// be read and checked as it stands; beside the caption's time of day it keeps that sample's
// reading of the elapsed clock, which is what the seconds between samples are measured on.
class frmMain : public forms::Form {
public:
    // Outer sizes of the two displays, border and caption bar included.
    static constexpr int kFullWidth = 5460;
    static constexpr int kFullHeight = 1500;
    // The compact display shows the two total labels whole, with room for a window frame of up
    // to 7 pixels at 96 DPI.
    static constexpr int kCompactWidth = 3240;
    static constexpr int kCompactHeight = 930;

    explicit frmMain(MonitorContext& context);
    ~frmMain() override;

    forms::Frame fraInfo;
    forms::Label Label7;
    forms::Label lblBytesReceived;
    forms::Label lblErrRCV;
    forms::Label lblBytesSend;
    forms::Label lblBytesSends;
    forms::Label lblErrSND;
    forms::Label lblUnkProtocols;
    forms::Label Label2;
    forms::Label Label1;
    forms::ListBox List1;
    forms::ListBox List2;
    // Declared after the frame so that it lies above it.
    forms::CommandButton Command2;
    forms::Timer tmrCount;
    // Filled just before it opens (refreshMenu).
    forms::ContextMenu mnuContext;
    // Writes a moved window's place once the move has come to rest: a drag reports every step.
    forms::Timer tmrPlace;

    std::int32_t MyAdaptor() const { return MyAdaptor_; }
    std::int64_t TotalSinceClear() const { return TotalSinceClear_; }
    std::int16_t AdaptorsAtLoad() const { return AdaptorsAtLoad_; }
    bool SuccessorPending() const { return SuccessorPending_; }
    const std::shared_ptr<frmMain>& Successor() const { return Successor_; }
    const std::shared_ptr<forms::Form>& SpareMenu() const { return SpareMenu_; }
    // Null while the window is not loaded.
    clsIPStatistics* Test1() const { return Test1_.get(); }

    // True once a load found the tables unreadable and unloaded: the window's adapter has no
    // window until the set is built again.
    bool loadMissedTheTables() const { return loadMissedTables_; }

    // Whether an adapter with this address gets a window that shows and samples: not without an
    // address, nor for loopback or the unspecified address.
    static bool showsAddress(std::string_view localIp);

    // The adapter's identity as the load found it; empty when it had no record.
    const std::string& identity() const { return identity_; }
    bool isCompact() const { return display_ == Display::Compact; }
    // What a rebuild hands to the window built for the same adapter.
    MonitorFigures figures() const;
    // Moves the window as the user would have, and remembers the place for its mode.
    void placeAt(int left, int top);

    // The menus' "Show hidden adapters": one item per hidden adapter, each showing it again and
    // then rebuilding the set; disabled when none is hidden.
    static forms::MenuItem showHiddenItem(MonitorContext& context,
                                          const std::function<void()>& rebuild);

    // The menus' "Start at login": checked when the desktop starts this very program at login;
    // absent where the program cannot say (no such service).
    static std::optional<forms::MenuItem> loginStartItem(MonitorContext& context);
    // Gives every loaded monitor window the preferences' place in the stacking and opacity, and
    // steps each aside while a full-screen window covers its screen.
    static void applyToAll(MonitorContext& context);
    void applyPreferences();
    // Whether an active full-screen window covers the screen this window is on.
    bool coveredByFullScreen() const;

    void Command2_Click();
    // The display controls' click: alternates between the full and the compact display.
    void SetDisplay(const std::string& mode);
    void Test1_AdaptorError(std::int16_t ErrorDiscription);
    void tmrCount_Timer();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void placeChanged() override;

private:
    enum class Display { AsCreated, Full, Compact };

    void StartCounting();
    void refreshMenu();
    std::vector<forms::MenuItem> desktopItems();
    void rememberPlace();
    void hideAdaptor();
    void lineUpWindows();
    // Mode and place at load: those handed over by a rebuild, else those remembered, else the
    // cascade place; always on a screen.
    void placeAtLoad();
    void takeOver(const MonitorFigures& figures);
    forms::TwipsRect fullPlace() const;
    forms::TwipsRect compactPlace() const;
    std::vector<forms::TwipsRect> screenAreas() const;
    std::array<forms::Control*, 8> displayControls();
    void sample();
    bool adaptorsAboveLoad() const;
    bool handOverAdaptorRise(std::string_view why);
    bool handOverAdaptorFall();
    void showDirection(forms::Label& label, std::int64_t fresh,
                       std::optional<std::int64_t> previous);
    void extendHistory(std::int16_t elapsed, std::int64_t previousReceived,
                       std::int64_t previousSent);
    // Seconds since the last sample (or the load), rounded, 0 to 32,767.
    std::int16_t elapsedSeconds() const;
    // Asks the launcher to build the set again; the trace says which window asked and why.
    void reloadSet(std::string_view why);
    // Lets pending events of every window run; true when this window is still loaded after them.
    bool letEventsRun();
    // The counters of the previous sample, kept in the total labels' tags; nullopt while empty.
    std::optional<std::int64_t> previousReceived() const;
    std::optional<std::int64_t> previousSent() const;
    std::optional<std::int64_t> previousCounter(const forms::Label& label) const;
    void storePreviousSample();
    // The caption's text before its time: address, type and status of the link.
    std::string linkDescription() const;
    void showErrorCounts();

    MonitorContext& context_;

    std::int32_t MyAdaptor_ = 0;
    std::shared_ptr<frmMain> Successor_;
    bool SuccessorPending_ = false;
    std::int64_t TotalSinceClear_ = 0;
    std::int16_t AdaptorsAtLoad_ = 0;
    // The links behind this window's number and behind every number, as the load found them.
    std::uint32_t InterfaceAtLoad_ = 0;
    std::vector<std::uint32_t> AdaptorInterfacesAtLoad_;
    std::shared_ptr<forms::Form> SpareMenu_;
    // The time of day the caption ends with: that of the last sample, or of the load.
    std::string sampleTime_;
    // The elapsed clock's reading at the last sample, or at the load.
    std::chrono::milliseconds sampleElapsed_{0};
    // Ticks in a row whose refresh found the adapters risen or changed since the load.
    int riseTicks_ = 0;
    std::unique_ptr<clsIPStatistics> Test1_;
    Display display_ = Display::AsCreated;
    bool loadMissedTables_ = false;
    std::string identity_;
    // The window's position in its set, from 0: its cascade place and its compact place.
    std::int16_t setIndex_ = 0;
};

} // namespace lw
