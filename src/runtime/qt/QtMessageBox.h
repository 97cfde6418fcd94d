#pragma once

#include "runtime/MessageBoxService.h"

namespace lw::qt {

// A modal QMessageBox with an OK button. The style's icon bits choose the icon (16 error,
// 32 question, 48 warning, 64 information, none otherwise); other buttons are not offered.
class QtMessageBox : public MessageBoxService {
public:
    void show(const std::string& prompt, int style, const std::string& title) override;
};

} // namespace lw::qt
