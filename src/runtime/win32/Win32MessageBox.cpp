#include "runtime/win32/Win32MessageBox.h"

#include "runtime/win32/WinText.h"

#include <windows.h>

namespace lw::win32 {

void Win32MessageBox::show(const std::string& prompt, int style, const std::string& title) {
    // No owner: an owner window that unloads while the box is open would take the box with it.
    // Task-modal keeps the user off the other windows, as an application-modal box does.
    UINT type = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND;
    switch (style & 0x70) {
    case MessageBoxService::Critical:
        type |= MB_ICONERROR;
        break;
    case 32:
        type |= MB_ICONQUESTION;
        break;
    case 48:
        type |= MB_ICONWARNING;
        break;
    case 64:
        type |= MB_ICONINFORMATION;
        break;
    default:
        break;
    }
    MessageBoxW(nullptr, wide(prompt).c_str(), wide(title).c_str(), type);
}

} // namespace lw::win32
