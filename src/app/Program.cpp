#include "app/Program.h"

#include "monitor/frmMain.h"

namespace lw {

Program::Program(ProgramServices services, std::unique_ptr<IpHelper> ipHelper)
    : runtime_(services.toolkit), ipHelper_(std::move(ipHelper)),
      tables_(*ipHelper_, services.clock),
      shownAdaptors_(
          tables_,
          [this](const std::string& identity) { return context_.memory.isHidden(identity); }),
      context_{runtime_, shownAdaptors_, services.messages, services.clock,
               std::move(services.numbers)},
      launcher_(std::make_shared<frmMenu>(context_, services.programs)) {
    if (services.settings != nullptr) {
        context_.memory.useStore(*services.settings);
        context_.preferences.useStore(*services.settings);
    }
    context_.screens = services.screens;
    context_.loginStart = services.loginStart;
    context_.fullScreen = services.fullScreen;
    if (context_.fullScreen != nullptr) {
        context_.fullScreen->onChange([this] { frmMain::applyToAll(context_); });
    }
}

// The launcher holds the context by reference: as the last member it goes first.
Program::~Program() {
    if (context_.fullScreen != nullptr) {
        context_.fullScreen->onChange({});
    }
}

void Program::start() {
    launcher_->show();
}

void Program::close() {
    // Holding it here keeps the launcher alive while it unloads itself.
    const std::shared_ptr<frmMenu> launcher = launcher_;
    launcher->unload();
}

} // namespace lw
