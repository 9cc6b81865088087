// Walks a window's client through MSAA, as a screen reader does.
//
// msaa_client TITLE list          prints each child of the window's client: ROLE<TAB>NAME<TAB>STATES
// msaa_client TITLE press NAME    does the default action of the child named NAME when it is "Press"
// Exits 1 when the window or the child is not found, 2 on a wrong command line. The words
// are those the Linux tests read from AT-SPI, so both systems' tests compare the same lines.
#include <windows.h>
//
#include <oleacc.h>

#include <string>
#include <vector>

#include "adapters/win32/process_arguments.h"
#include "adapters/win32/wide_text.h"

namespace {

std::string RoleWord(LONG role) {
    switch (role) {
    case ROLE_SYSTEM_PAGETAB: return "tab";
    case ROLE_SYSTEM_PUSHBUTTON: return "button";
    case ROLE_SYSTEM_CHECKBUTTON: return "check";
    case ROLE_SYSTEM_RADIOBUTTON: return "radio";
    case ROLE_SYSTEM_SLIDER: return "slider";
    default: return "role" + std::to_string(role);
    }
}

std::string StateWords(LONG state) {
    const std::pair<LONG, const char*> words[] = {{STATE_SYSTEM_CHECKED, "checked"},
                                                  {STATE_SYSTEM_PRESSED, "pressed"},
                                                  {STATE_SYSTEM_SELECTED, "selected"},
                                                  {STATE_SYSTEM_FOCUSED, "focused"},
                                                  {STATE_SYSTEM_UNAVAILABLE, "unavailable"}};
    std::string shown;
    for (const auto& [bit, word] : words) {
        if (!(state & bit)) continue;
        if (!shown.empty()) shown += ',';
        shown += word;
    }
    return shown;
}

std::string Text(BSTR text) {
    std::string utf8 = text ? zrv::Utf8FromWide(std::wstring_view(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return utf8;
}

// UTF-8 bytes as they are: the names may be Chinese, whatever the console's code page.
void Print(const std::string& line, DWORD stream = STD_OUTPUT_HANDLE) {
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

VARIANT Child(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2 || (args[1] != "list" && args[1] != "press") || (args[1] == "press" && args.size() < 3)) return 2;
    const HWND window = FindWindowW(nullptr, zrv::WideFromUtf8(args[0]).c_str());
    if (!window) {
        Print("no window " + args[0], STD_ERROR_HANDLE);
        return 1;
    }
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&client))) || !client)
        return 1;
    LONG count = 0;
    client->get_accChildCount(&count);
    int result = args[1] == "list" ? 0 : 1;
    for (LONG id = 1; id <= count; ++id) {
        BSTR name = nullptr;
        client->get_accName(Child(id), &name);
        const std::string shown = Text(name);
        if (args[1] == "list") {
            VARIANT role;
            VARIANT state;
            VariantInit(&role);
            VariantInit(&state);
            client->get_accRole(Child(id), &role);
            client->get_accState(Child(id), &state);
            Print(RoleWord(role.vt == VT_I4 ? role.lVal : 0) + "\t" + shown + "\t" +
                  StateWords(state.vt == VT_I4 ? state.lVal : 0));
            continue;
        }
        if (shown != args[2]) continue;
        BSTR action = nullptr;
        client->get_accDefaultAction(Child(id), &action);
        if (Text(action) == "Press" && SUCCEEDED(client->accDoDefaultAction(Child(id)))) {
            result = 0;
            break;
        }
    }
    client->Release();
    if (result != 0) Print("no element " + args[2] + " to press", STD_ERROR_HANDLE);
    return result;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = Run(zrv::ProcessArguments());
    CoUninitialize();
    return result;
}
