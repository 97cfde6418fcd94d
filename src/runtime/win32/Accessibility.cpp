/*
 * Wraps the system's accessibility annotation service: start creates it once, stop releases it,
 * and annotate sets or clears a control's name and description for screen readers while the
 * service is held. Without start, or when creating it fails, annotate returns false and changes
 * nothing.
 */
#include "runtime/win32/Accessibility.h"

#include "runtime/win32/WinText.h"

// The annotation service's GUIDs are defined here, not taken from a library.
// clang-format off
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>
// clang-format on

namespace lw::win32 {

void Accessibility::start() {
    // A second start keeps the service already held.
    if (services_ != nullptr) {
        return;
    }
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, &services))) {
        services_ = static_cast<IAccPropServices*>(services);
    }
}

void Accessibility::stop() {
    if (services_ != nullptr) {
        services_->Release();
        services_ = nullptr;
    }
}

bool Accessibility::annotate(HWND control, const std::string& name,
                             const std::string& description) {
    if (services_ == nullptr || control == nullptr) {
        return false;
    }
    // An empty name sets nothing, so ok stays true.
    bool ok = true;
    if (!name.empty()) {
        const std::wstring text = wide(name);
        ok = SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, PROPID_ACC_NAME, text.c_str()));
    }
    const std::wstring text = wide(description);
    // An empty description clears any earlier one; the result of clearing is ignored, so only the
    // name decides what is returned.
    if (description.empty()) {
        services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  const_cast<MSAAPROPID*>(&PROPID_ACC_DESCRIPTION), 1);
        return ok;
    }
    return SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                               text.c_str())) &&
           ok;
}

} // namespace lw::win32
