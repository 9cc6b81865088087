// A user at a modal window of the test's thread: a second thread waits until the window of
// that class and caption is shown, then acts on it with messages, while the test's thread
// runs the modal loop. Acting reads through the same messages a screen reader would send.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zrv::test {

inline std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The texts of the window's visible controls, in their order.
inline std::vector<std::wstring> ShownTexts(HWND window) {
    std::vector<std::wstring> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) {
            if (IsWindowVisible(child)) reinterpret_cast<std::vector<std::wstring>*>(into)->push_back(WindowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The button (or check box) of the window with this label.
inline HWND ButtonLabelled(HWND window, const std::wstring& label) {
    return FindWindowExW(window, nullptr, L"Button", label.c_str());
}

inline void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// Escape, as the dialog's own loop sees a key.
inline void PressEscape(HWND window) {
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0);
}

class ModalUser {
public:
    // caption empty: any caption.
    ModalUser(std::wstring className, std::wstring caption, std::function<void(HWND)> act)
        : thread_([this, className = std::move(className), caption = std::move(caption), act = std::move(act),
                   owner = GetCurrentThreadId()] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (std::chrono::steady_clock::now() < until) {
                  if (const HWND found = Find(owner, className, caption)) {
                      act(found);
                      acted_ = true;
                      return;
                  }
                  Sleep(1);
              }
          }) {}
    ~ModalUser() {
        if (thread_.joinable()) thread_.join();
    }
    ModalUser(const ModalUser&) = delete;
    ModalUser& operator=(const ModalUser&) = delete;

    // Read after the modal call returned: the window was found and acted on.
    bool Acted() {
        if (thread_.joinable()) thread_.join();
        return acted_;
    }

private:
    struct Wanted {
        const std::wstring& className;
        const std::wstring& caption;
        HWND found = nullptr;
    };
    static HWND Find(DWORD thread, const std::wstring& className, const std::wstring& caption) {
        Wanted wanted{className, caption};
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM into) {
                auto& w = *reinterpret_cast<Wanted*>(into);
                if (!IsWindowVisible(window) || ClassOf(window) != w.className) return TRUE;
                if (!w.caption.empty() && WindowText(window) != w.caption) return TRUE;
                w.found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&wanted));
        return wanted.found;
    }

    bool acted_ = false;
    std::thread thread_;
};

}  // namespace zrv::test
