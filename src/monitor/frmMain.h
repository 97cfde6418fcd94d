#pragma once

#include "adapters/clsIPStatistics.h"
#include "monitor/MonitorContext.h"
#include "runtime/forms/Control.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lw {

// A monitor window: the traffic of one adapter, sampled once a second. Everything that links one
// sample to the next lives in the window itself (label tags, list texts, the time at the end of
// the caption, TotalSinceClear), so a window can be read and checked as it stands.
class frmMain : public forms::Form {
public:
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

    std::int32_t MyAdaptor() const { return MyAdaptor_; }
    std::int64_t TotalSinceClear() const { return TotalSinceClear_; }
    std::int16_t AdaptorsAtLoad() const { return AdaptorsAtLoad_; }
    bool SuccessorPending() const { return SuccessorPending_; }
    const std::shared_ptr<frmMain>& Successor() const { return Successor_; }
    const std::shared_ptr<forms::Form>& SpareMenu() const { return SpareMenu_; }
    // Null while the window is not loaded.
    clsIPStatistics* Test1() const { return Test1_.get(); }

    void Command2_Click();
    // The display controls' click: alternates between the full and the compact display.
    void SetDisplay(const std::string& mode);
    void Test1_AdaptorError(std::int16_t ErrorDiscription);
    void tmrCount_Timer();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    enum class Display { AsCreated, Full, Compact };

    void StartCounting();
    std::array<forms::Control*, 8> displayControls();
    void sample(std::int16_t elapsed);
    bool handOverAdaptorRise();
    bool handOverAdaptorFall();
    void showDirection(forms::Label& label, std::int64_t fresh);
    void extendHistory(std::int16_t elapsed);
    std::int16_t elapsedSeconds() const;
    void reloadSet();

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
    std::unique_ptr<clsIPStatistics> Test1_;
    Display display_ = Display::AsCreated;
};

} // namespace lw
