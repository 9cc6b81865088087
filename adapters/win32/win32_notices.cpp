#include "adapters/win32/win32_notices.h"

#include "adapters/win32/notify_icon_text.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_tray.h"

namespace zrv {

void Win32Notices::ShowNotice(const Notice& notice) {
    if (!tray_.TrayIconShown()) return;
    NOTIFYICONDATAW data = tray_.IconRecord();
    // Real time: a notice of a moment's state that cannot show now is dropped, not queued.
    data.uFlags = NIF_INFO | NIF_REALTIME;
    data.dwInfoFlags = NIIF_INFO | NIIF_RESPECT_QUIET_TIME;
    CopyNotifyText(WideFromUtf8(notice.summary), data.szInfoTitle);
    CopyNotifyText(WideFromUtf8(notice.body), data.szInfo);
    tray_.Notify(NIM_MODIFY, data);
}

}  // namespace zrv
